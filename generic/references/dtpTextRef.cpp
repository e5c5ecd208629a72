/*
 * Keeps a text reference entirely in the attributes of its own tag: the object, the attribute
 * identifier and the repeat separator are written there and read back on request. A reference
 * starts from an existing tag, from place data or empty, and getPlaceData turns it back into place
 * data. Splitting a text into its values depends on the separator attribute, with the conversion
 * service as fallback.
 */
#include "dtpTextRef.h"

#include <utility>

#include "dtpConvInterface.h"
#include "dtpPlaceData.h"

namespace {
const wchar_t* const kObjectKey = L"O";
const wchar_t* const kObjectTypeKey = L"OT";
const wchar_t* const kSeparatorKey = L"RS";
const wchar_t* const kCompositeTypeKey = L"CAT";
const wchar_t* const kCompositeObjectKey = L"CAO";

// Tags written before prices had their parts name each part by an ID of its own.
const std::pair<const wchar_t*, int> kOldPriceIDs[] = {
    {L"vemra.pseudoPriceValue", 1},
    {L"vemra.pseudoPriceMinQuantity", 2},
    {L"vemra.pseudoPriceMaxQuantity", 3},
    {L"vemra.pseudoPriceCurrency", 4},
};
}  // namespace

const std::wstring& dtpTextRef::getTagName() {
  static const std::wstring name = L"ZOLTREF";
  return name;
}

dtpTextRef::dtpTextRef(dtpRef* parent) : dtpVersionedRef(parent) { setName(getTagName()); }

dtpTextRef::dtpTextRef(const dtpXMLElement& tag, dtpRef* parent) : dtpVersionedRef(tag, parent) {
  dtpAttribID id(*this);
  // The identifier is changed in a local object, so setAttribID has to write it back to the tag.
  // For example, vemra.pseudoPriceCurrency becomes Price with term property 4.
  for (const auto& [oldID, part] : kOldPriceIDs) {
    if (id.getID() != oldID) continue;
    id.setID(L"Price");
    id.setTermProperty(part);
    setAttribID(id);
    break;
  }
}

dtpTextRef::dtpTextRef(const dtpPlaceData& placeData, dtpRef* parent) : dtpVersionedRef(placeData, parent) {
  setName(getTagName());
  setObjectRefAttributes(kObjectKey, kObjectTypeKey, placeData.getCurrentObjectRef());
  // The entry's own identifier decides AR, also when it names none.
  setAttribID(placeData.getCurrentAttribID());
  setAttribute(kSeparatorKey, placeData.getRepeatSeparator());
}

dtpTextRef::~dtpTextRef() = default;

// Takes the name of an attribute, not the text itself; the base class unescapes that attribute's
// value, and only an empty result leads to the service's entry.
std::wstring dtpTextRef::unescapeText(const std::wstring& key) const {
  std::wstring text = dtpVersionedRef::unescapeText(getAttributeRef(key));
  if (!text.empty()) return text;
  // Without a "multisep" entry the service answers the entry asked for last,
  // and its start text would split the values where no separator stands.
  const dtpConvDetail& entry = dtpConvInterface::getInstance().getConvDetail(L"multisep");
  return entry.name == L"multisep" ? entry.convStart : std::wstring();
}

dtpPlaceData dtpTextRef::getPlaceData() const {
  dtpPlaceData placeData = dtpVersionedRef::getPlaceData();
  placeData.addAttribPlace(getObjectRef(), getAttribID(), 1);
  // Hands on the separator as stored, not unescaped, so that a reference built from this place
  // data stores the same text and an empty one still falls back to the service.
  placeData.setRepeatSeparator(getAttributeRef(kSeparatorKey));
  return placeData;
}

dtpAttribID dtpTextRef::getAttribID() const { return dtpAttribID(*this); }

// Answers whether the reference changed; an equal one leaves the attributes untouched.
bool dtpTextRef::setObjectRef(const dtpZOLTObjectRef& ref) {
  if (ref == getObjectRef()) return false;
  setObjectRefAttributes(kObjectKey, kObjectTypeKey, ref);
  return true;
}

dtpZOLTObjectRef dtpTextRef::getObjectRef() const { return getObjectRefFromAttributes(kObjectKey, kObjectTypeKey); }

std::vector<std::wstring> dtpTextRef::splitValues(const std::wstring& text) const {
  std::vector<std::wstring> parts;
  if (text.empty()) return parts;
  const std::wstring separator = unescapeText(kSeparatorKey);
  // An empty separator is found at every position without moving on, so the loop below would never
  // end.
  if (separator.empty()) return {text};
  std::size_t from = 0;
  for (std::size_t at = text.find(separator); at != std::wstring::npos; at = text.find(separator, from)) {
    parts.push_back(text.substr(from, at - from));
    from = at + separator.size();
  }
  // A separator at the end adds no empty part, while leading and doubled ones do: with ";" the
  // text "a;;b;" gives "a", "" and "b".
  if (from < text.size()) parts.push_back(text.substr(from));
  return parts;
}

bool dtpTextRef::isValid() const { return !getValidatedAttribID().isEmpty(); }

void dtpTextRef::setAttribID(const dtpAttribID& id) { id.writeAttributes(*this); }
void dtpTextRef::setCAT(const std::wstring& text) { setAttribute(kCompositeTypeKey, text); }
void dtpTextRef::setCAO(const std::wstring& text) { setAttribute(kCompositeObjectKey, text); }
