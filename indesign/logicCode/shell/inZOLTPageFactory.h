#pragma once
// Host-bound objects for the generic layer, each new and owned by the caller.

#include <memory>

#include <string>

class dtpDocument;
class dtpZOLTCommandSequence;
class dtpPageItem;
class dtpPageItemIDData;
class dtpPageItemAssetNew;
class dtpPageItemIterator;
class dtpPageItemIteratorFilter;
class dtpPageItemTextNew;
class dtpPageItemTextHelper;
class dtpZOLTTextIterator;
class dtpZOLTProgressBar;

namespace inZOLTPageFactory {
// A text item whose frame is still to be made in a host document.
std::unique_ptr<dtpPageItemTextNew> createPageItemTextNew();
// An asset item whose frame is still to be made; it has no other helper until then.
std::unique_ptr<dtpPageItemAssetNew> createPageItemAssetNew();
// The tag iterator over the helper's story; the helper must outlive it.
std::unique_ptr<dtpZOLTTextIterator> createTextIterator(dtpPageItemTextHelper* textHelper);
// The members of a group, or the tables and inline items of a text; null for
// items without children. The filter must outlive the iterator.
std::unique_ptr<dtpPageItemIterator> createChildIterator(const dtpPageItemIteratorFilter& filter,
                                                         const dtpPageItem* pageItem);
// The items of the document, or nothing without a document or its helper.
// The filter must outlive the iterator.
std::unique_ptr<dtpPageItemIterator> createPageItemIterator(const dtpPageItemIteratorFilter& filter,
                                                            const dtpDocument* document);
// The items of the root document of the database of the item's helper.
std::unique_ptr<dtpPageItemIterator> createRootPageItemIterator(const dtpPageItemIteratorFilter& filter,
                                                                const dtpPageItem* pageItem);
// Null for an empty ID or an item of no known kind.
std::unique_ptr<dtpPageItem> createPageItemFromID(const dtpPageItemIDData& id);
// The item whose UID is written in decimal at the start of the text.
std::unique_ptr<dtpPageItem> createPageItemFromUIDText(const dtpDocument* document, const std::wstring& text);
// Whether the database still holds the ID's item.
bool isValidPageItemID(const dtpPageItemIDData& id);
// The first item under the point, on the named layer unless the name is empty.
std::unique_ptr<dtpPageItem> findPageItemAtPosition(const dtpDocument* document, double x, double y,
                                                    const dtpPageItemIteratorFilter& filter,
                                                    const std::wstring& layerName);
// The root document of the item's database.
std::unique_ptr<dtpDocument> getDocument(const dtpPageItem* pageItem);
// The document of the file, opened with a layout window unless in server mode; null when it does not open.
std::unique_ptr<dtpDocument> openDocument(const std::wstring& path, bool serverMode);
// A sequence named by the key as it is.
std::unique_ptr<dtpZOLTCommandSequence> createCommandSequence(const std::string& key, bool abortable);
// A bar from 0 to 100 that the user may cancel.
std::unique_ptr<dtpZOLTProgressBar> createProgressBar(const std::wstring& title);
}  // namespace inZOLTPageFactory
