// core/field.h: Field, the declaration of one column or nested member: a
// name, a DataType, whether a value may be absent, and namespaced metadata.
//
// A record schema is a non-null struct Field (its root). Every Field keeps a
// cell for its Arrow projection, computed once on first use and emptied by
// every change that really alters the field.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/datatype.h"
#include "core/metadata/field_metadata.h"

namespace arrow {
class Field;
}

namespace vorthal {

// ProjectionCell
//
// The once-filled cell of a field's Arrow projection. Readers fill it under
// shared access (concurrent fills store one of equal projections); writers
// empty it under exclusive access. Copies share the projection.
class ProjectionCell {
 public:
  ProjectionCell() = default;
  ProjectionCell(const ProjectionCell& other) : value_(other.value_.load()) {}
  ProjectionCell& operator=(const ProjectionCell& other) {
    value_.store(other.value_.load());
    return *this;
  }
  ProjectionCell(ProjectionCell&& other) noexcept : value_(other.value_.exchange(nullptr)) {}
  ProjectionCell& operator=(ProjectionCell&& other) noexcept {
    value_.store(other.value_.exchange(nullptr));
    return *this;
  }

  std::shared_ptr<const arrow::Field> get() const { return value_.load(); }
  // Stores `projection` unless another fill came first; answers what the
  // cell holds afterwards.
  std::shared_ptr<const arrow::Field> fill(std::shared_ptr<const arrow::Field> projection) const;
  void clear() { value_.store(nullptr); }

 private:
  mutable std::atomic<std::shared_ptr<const arrow::Field>> value_;
};

class Field {
 public:
  // Field::new: never fails; the metadata is the shared empty metadata, a
  // dictionary field has id 0 and is not ordered.
  Field(std::string name, DataType datatype, bool nullable);

  // from_parts: the same with metadata of the caller's.
  static Field from_parts(std::string name, DataType datatype, bool nullable,
                          FieldMetadata metadata);

  const std::string& name() const { return name_; }
  const DataType& datatype() const { return datatype_; }
  bool nullable() const { return nullable_; }
  const FieldMetadata& metadata() const { return metadata_; }
  // The dictionary id and ordered flag of a dictionary field (0 and false
  // for every other field).
  std::int64_t dictionary_id() const { return dictionary_id_; }
  bool dictionary_ordered() const { return dictionary_ordered_; }

  // set_name: empties the projection only when the name really changes.
  void set_name(std::string name);
  // set_nullable: empties the projection only when the flag really changes.
  void set_nullable(bool nullable);
  // set_metadata: replaces the metadata; empties the projection only when
  // the entries really change.
  void set_metadata(FieldMetadata metadata);

  // set_dictionary_options
  //
  // Sets the dictionary id and ordered flag of a dictionary field. Fails with
  // InvalidDataType ("Field") when the datatype is not a dictionary.
  Result<void> set_dictionary_options(std::int64_t id, bool ordered);

  // validate: the datatype parameters as the field holds them.
  Result<void> validate() const;

  // The field text: field("name",<datatype>,nullable=...,metadata={...}).
  std::string to_string() const;

  // Structural equality of name, datatype, nullability, dictionary options
  // and metadata.
  bool operator==(const Field& other) const;

  const ProjectionCell& projection() const { return projection_; }

 private:
  std::string name_;
  FieldMetadata metadata_;
  ProjectionCell projection_;
  bool nullable_;
  bool dictionary_ordered_ = false;
  DataType datatype_;
  std::int64_t dictionary_id_ = 0;
};

// UnionMember: one branch of a union, its type id (the wire identity of the
// branch, 0 to 127) and its field.
struct UnionMember {
  std::int8_t type_id;
  Field field;

  bool operator==(const UnionMember&) const = default;
};

}  // namespace vorthal
