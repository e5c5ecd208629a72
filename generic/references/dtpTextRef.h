#pragma once
// "ZOLTREF": the value of one attribute of one server object, placed as text.
// Keeps what it placed ("PV") so that later passes can tell a changed value,
// refresh it, write an edited value back, or hide the tag with its neighbours
// when the value is empty.
//
// Attributes besides the common and version ones: the attribute identifier
// ("A", "PN", "TN", "SR", "NF", "TP", "VM", "AR", "TO", "TOT", "CAT", "CAO"),
// the object "O"/"OT", the separator of several values "RS" (escaped) and
// the placed value "PV".

#include "dtpVersionedRef.h"

class dtpAttributeValue;

class dtpTextRef : public dtpVersionedRef {
 public:
  static const std::wstring& getTagName();

  explicit dtpTextRef(dtpRef* parent);
  // Old price attribute IDs are read as the price attribute with its part.
  dtpTextRef(const dtpXMLElement& tag, dtpRef* parent);
  // The request's current entry: object, attribute identifier, separator.
  dtpTextRef(const dtpPlaceData& placeData, dtpRef* parent);
  ~dtpTextRef() override;

  // Here the argument names an attribute: its value unescaped, or the
  // server's multi-value separator when that is empty.
  std::wstring unescapeText(const std::wstring& key) const override;
  dtpPlaceData getPlaceData() const override;
  // As stored, not validated.
  dtpAttribID getAttribID() const override;
  bool setObjectRef(const dtpZOLTObjectRef& ref) override;
  dtpZOLTObjectRef getObjectRef() const override;
  bool process(dtpZOLTTextIterator* iterator, dtpPageItemText* item, bool flag) override;
  void addDBQueryTo(dtpQueryHolder& queryHolder, dtpZOLTTextIterator* iterator, dtpPageItemText* item,
                    int flags) override;
  void collectObjectRefs(std::set<dtpZOLTObjectRef>& refs, dtpZOLTTextIterator* iterator,
                         dtpPageItemText* item) override;
  void getUpdateData(dtpFrameUpdateData& frameUpdate, dtpQueryHolder& queryHolder, dtpZOLTTextIterator* iterator,
                     dtpPageItemText* item, int64_t tagStart, bool writeBack) override;
  bool canWriteBack() const override;
  // Cut at the separator in force.
  std::vector<std::wstring> splitValues(const std::wstring& text) const override;
  bool hasContent(dtpPageItemText* item) override;
  bool isValid() const override;
  std::wstring getPlacedValue() const override;

  void setAttribID(const dtpAttribID& id);
  void setCAT(const std::wstring& text);
  void setCAO(const std::wstring& text);
  // The export-data attribute stores the text's digest form.
  void setPlacedValue(const std::wstring& text);
  // The identifier without a transformation that does not apply to it.
  dtpAttribID getValidatedAttribID() const;
  dtpAttributeValue getValue(dtpPageItemText* item) const;
  // The value text as setPlacedValue would store it.
  static std::wstring getDBValueText(const dtpWorkspaceID& workspace, const dtpContextID& context,
                                     const dtpZOLTObjectRef& object, const dtpAttribID& id,
                                     const std::wstring& versionID, const std::wstring& separator,
                                     const std::wstring& defaultText, const std::wstring& plannedPageID);
  static dtpAttributeValue makeSingleValue(const dtpAttribID& id, const std::wstring& text);
  // Takes the attribute reference and objects from the link data of the
  // frame that holds the text; false when there is none.
  bool takeLinkDataTarget(dtpPageItemText* item);

 protected:
  // The server value of an attribute of an object.
  static dtpAttributeValue getDBValue(const dtpWorkspaceID& workspace, const dtpContextID& context,
                                      const dtpZOLTObjectRef& object, const dtpAttribID& id,
                                      const std::wstring& versionID, const std::wstring& plannedPageID);
  // 32 lower-case hex digits of the text's MD5, then the text.
  static std::wstring digestForm(const std::wstring& text);
};
