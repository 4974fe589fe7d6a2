"""vorthal: typed columnar data over Apache Arrow."""

from . import _native

__version__ = _native.__version__
