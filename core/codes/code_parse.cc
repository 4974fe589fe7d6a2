#include "core/codes/code_parse.h"

#include <array>
#include <cstddef>
#include <string>

#include "core/codes/code_text.h"
#include "core/codes/cusip_code.h"
#include "core/codes/figi_code.h"
#include "core/codes/isin_code.h"
#include "core/codes/sedol_code.h"
#include "core/codes/side.h"
#include "core/error.h"
#include "core/panic.h"
#include "core/quoted.h"

namespace vorthal {

namespace {

// The 35 stored values, in rank order.
constexpr std::array<std::string_view, 35> ORDER_STATE_STORED = {
    "00UNKNOWN",  "10PENDING",  "10PENDNEW",  "10QUEUED",   "20ACCEPTED", "20NEW",
    "20STARTING", "20SUBMITTD", "30RUNNING",  "30STATUS",   "30TRIGGER",  "40INPROGR",
    "40PARTFILL", "40TRADE",    "40TRDCORR",  "40TRDCXL",   "40TRDHOLD",  "50PAUSED",
    "50STOPPED",  "50SUSPEND",  "60PENDCXL",  "60PENDRPL",  "70REPLACED", "70RESTATED",
    "80CALCULAT", "80COMPLETE", "80DONEDAY",  "80FILLED",   "80SUCCESS",  "80TRDRELS",
    "90CANCELED", "95EXPIRED",  "95FAILED",   "95REJECTED", "95TIMEOUT",
};

struct OrderStateEntry {
  std::string_view key;
  std::string_view state;
};

// The one-character FIX codes: OrdStatus 0 to 9 and A to E, ExecType F to L.
constexpr std::array<OrderStateEntry, 22> ORDER_STATE_CODES = {{
    {"0", "20NEW"},      {"1", "40PARTFILL"}, {"2", "80FILLED"},   {"3", "80DONEDAY"},
    {"4", "90CANCELED"}, {"5", "70REPLACED"}, {"6", "60PENDCXL"},  {"7", "50STOPPED"},
    {"8", "95REJECTED"}, {"9", "50SUSPEND"},  {"A", "10PENDNEW"},  {"B", "80CALCULAT"},
    {"C", "95EXPIRED"},  {"D", "20ACCEPTED"}, {"E", "60PENDRPL"},  {"F", "40TRADE"},
    {"G", "40TRDCORR"},  {"H", "40TRDCXL"},   {"I", "30STATUS"},   {"J", "40TRDHOLD"},
    {"K", "80TRDRELS"},  {"L", "30TRIGGER"},
}};

// The accepted names, folded.
constexpr std::array<OrderStateEntry, 49> ORDER_STATE_NAMES = {{
    {"accepted", "20ACCEPTED"},
    {"acceptedforbidding", "20ACCEPTED"},
    {"calculated", "80CALCULAT"},
    {"cancel", "90CANCELED"},
    {"canceled", "90CANCELED"},
    {"cancelled", "90CANCELED"},
    {"complete", "80COMPLETE"},
    {"completed", "80COMPLETE"},
    {"doneday", "80DONEDAY"},
    {"doneforday", "80DONEDAY"},
    {"expired", "95EXPIRED"},
    {"failed", "95FAILED"},
    {"failure", "95FAILED"},
    {"filled", "80FILLED"},
    {"inprogress", "40INPROGR"},
    {"new", "20NEW"},
    {"orderstatus", "30STATUS"},
    {"partfill", "40PARTFILL"},
    {"partfilled", "40PARTFILL"},
    {"partiallyfilled", "40PARTFILL"},
    {"paused", "50PAUSED"},
    {"pendcancel", "60PENDCXL"},
    {"pendingcancel", "60PENDCXL"},
    {"pending", "10PENDING"},
    {"pendingnew", "10PENDNEW"},
    {"pendnew", "10PENDNEW"},
    {"pendingreplace", "60PENDRPL"},
    {"pendreplace", "60PENDRPL"},
    {"queued", "10QUEUED"},
    {"reject", "95REJECTED"},
    {"rejected", "95REJECTED"},
    {"replaced", "70REPLACED"},
    {"restated", "70RESTATED"},
    {"running", "30RUNNING"},
    {"starting", "20STARTING"},
    {"stopped", "50STOPPED"},
    {"submitted", "20SUBMITTD"},
    {"succeeded", "80SUCCESS"},
    {"success", "80SUCCESS"},
    {"suspended", "50SUSPEND"},
    {"timedout", "95TIMEOUT"},
    {"timeout", "95TIMEOUT"},
    {"trade", "40TRADE"},
    {"tradecancel", "40TRDCXL"},
    {"tradecorrect", "40TRDCORR"},
    {"tradehasbeenreleasedtoclearing", "80TRDRELS"},
    {"tradeinaclearinghold", "40TRDHOLD"},
    {"triggeredoractivatedbysystem", "30TRIGGER"},
    {"unknown", "00UNKNOWN"},
}};

// No accepted name is longer.
constexpr std::size_t ORDER_STATE_NAME_MAX = 32;

std::optional<SmallString> order_state_by_name(std::string_view text) {
  // Folds into a fixed buffer; a text that folds to more than the longest
  // name matches none.
  std::array<char, ORDER_STATE_NAME_MAX> folded{};
  std::size_t length = 0;
  for (const char c : text) {
    if (c == ' ' || c == '-' || c == '_') continue;
    if (length == folded.size()) return std::nullopt;
    folded[length++] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  const std::string_view key(folded.data(), length);
  for (const OrderStateEntry& entry : ORDER_STATE_NAMES) {
    if (entry.key == key) return SmallString::from_static(entry.state);
  }
  return std::nullopt;
}

// The width of the code kinds whose code is their checked text.
std::size_t code_parse_plain_width(ScalarTag kind) {
  switch (kind) {
    case ScalarTag::Country: return 2;
    case ScalarTag::Ccy: return 3;
    case ScalarTag::Mic: return 4;
    case ScalarTag::Cfi: return 6;
    case ScalarTag::TimeInForce: return 8;
    case ScalarTag::Unit: return 32;
    default: break;
  }
  VORTHAL_CHECK(false, "a plain code width is asked of a plain code kind");
  return 0;
}

}  // namespace

std::optional<SmallString> OrderState::parse(std::string_view text) {
  for (const std::string_view stored : ORDER_STATE_STORED) {
    if (stored == text) return SmallString::from_static(stored);
  }
  if (text.size() == 1) {
    for (const OrderStateEntry& entry : ORDER_STATE_CODES) {
      if (entry.key == text) return SmallString::from_static(entry.state);
    }
  }
  return order_state_by_name(text);
}

Result<SmallString> State::parse(std::string_view text) {
  if (std::optional<SmallString> state = OrderState::parse(text)) return std::move(*state);
  std::string reason = "expected a state code, name or stored value, got ";
  write_quoted(reason, text);
  return Error::invalid_data_type("state", std::move(reason));
}

Result<std::string_view> parse_bloomberg_code(std::string_view text) {
  VORTHAL_ASSIGN_OR_RETURN(std::string_view checked, ascii_code_text(32, text));
  if (checked.empty()) {
    return Error::invalid_data_type("bloomberg", "expected a securities identifier, got \"\"");
  }
  return checked;
}

Result<Scalar> parse_code_value(ScalarTag kind, std::string_view text) {
  switch (kind) {
    case ScalarTag::Country:
    case ScalarTag::Ccy:
    case ScalarTag::Mic:
    case ScalarTag::Cfi:
    case ScalarTag::TimeInForce:
    case ScalarTag::Unit: {
      VORTHAL_ASSIGN_OR_RETURN(std::string_view code,
                               ascii_code_text(code_parse_plain_width(kind), text));
      return Scalar::text(kind, SmallString(code));
    }
    case ScalarTag::Isin: {
      VORTHAL_ASSIGN_OR_RETURN(IsinCode code, IsinCode::parse(text));
      return Scalar::text(kind, SmallString(code.text()));
    }
    case ScalarTag::Cusip: {
      VORTHAL_ASSIGN_OR_RETURN(CusipCode code, CusipCode::parse(text));
      return Scalar::text(kind, SmallString(code.text()));
    }
    case ScalarTag::Sedol: {
      VORTHAL_ASSIGN_OR_RETURN(SedolCode code, SedolCode::parse(text));
      return Scalar::text(kind, SmallString(code.text()));
    }
    case ScalarTag::Figi: {
      VORTHAL_ASSIGN_OR_RETURN(FigiCode code, FigiCode::parse(text));
      return Scalar::text(kind, SmallString(code.text()));
    }
    case ScalarTag::Side: {
      VORTHAL_ASSIGN_OR_RETURN(Side side, Side::parse(text));
      return Scalar::side(side.index());
    }
    case ScalarTag::State: {
      VORTHAL_ASSIGN_OR_RETURN(SmallString state, State::parse(text));
      return Scalar::text(kind, std::move(state));
    }
    case ScalarTag::Bloomberg: {
      VORTHAL_ASSIGN_OR_RETURN(std::string_view code, parse_bloomberg_code(text));
      return Scalar::text(kind, SmallString(code));
    }
    default:
      break;
  }
  VORTHAL_CHECK(false, "a code value is parsed for a code kind");
  return Scalar();
}

}  // namespace vorthal
