/*
 * Loads a folder of XML and text files into gSOAP records, then serves credential checks and edits
 * on them. load reads the users first, then the single and keyed files, then the objects; it
 * expands series IDs, links the object store and attaches documents last, since each step works on
 * what the earlier ones produced. The records are allocated in the one context data_ and live as
 * long as the catalogue. load takes no lock because nobody else has the catalogue yet, while the
 * setters hold valuesLock_ exclusively.
 */
#include "Catalogue.h"

#include "SoapNamespaces.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <vector>

namespace zoltserver {

// Entries read before a bad line stay in out, so a caller should drop out on false. Repeated keys
// are all kept, and blanks around keys and values are not trimmed.
bool readKeyValueFile(const std::string& path, std::multimap<std::string, std::string>& out,
                      std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Skipped lines count too, so the number in an error is the line's real position in the file.
    ++number;
    // getline removes only the line feed; without this, a file with CRLF line ends would keep a
    // carriage return in each value.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (line.empty() || line[0] == '#')
      continue;
    // Splits at the first '=', so "token=a=b" gives the key "token" and the value "a=b". A value
    // may be empty, a key may not.
    std::size_t eq = line.find('=');
    if (eq == std::string::npos || eq == 0) {
      error = path + ":" + std::to_string(number) + ": expected key=value";
      return false;
    }
    out.emplace(line.substr(0, eq), line.substr(eq + 1));
  }
  return true;
}

// Returns an empty string on success and the error text otherwise. Only the first attribute with
// this ID changes.
std::string Catalogue::setAttributeValues(const std::string& objectID, const std::string& attribID,
                                          const std::vector<std::string>& values) {
  std::unique_lock lock(valuesLock_);
  // The store hands out its objects read-only; they are the catalogue's own.
  auto* object = const_cast<obj__ObjectDetail*>(objects.find(objectID, nullptr));
  if (!object)
    return "unknown object " + objectID;
  // A reference to the pointer, so that the assignment below replaces the entry in the object's
  // own vector.
  for (obj__AttributeValue*& attribute : object->attributes) {
    if (!attribute || attribute->attribID != attribID)
      continue;
    // Members of a series share their attribute records: a new record
    // changes this object alone.
    auto* changed = soap_new_obj__AttributeValue(data_);
    *changed = *attribute;
    // The assignment copied the soap member along with the rest; it must name the context that
    // allocated this record.
    changed->soap = data_;
    changed->attribValue = values;
    // The old record is not deleted: other members of the series may still point to it, and data_
    // frees it with the catalogue.
    attribute = changed;
    return {};
  }
  return "object " + objectID + " has no attribute " + attribID;
}

// Tables, rows, cells and assets may be shared by members of a series: the
// changed path gets new records, so this object alone changes.
std::string Catalogue::setTableCell(const std::string& objectID, const std::string& tableType, int row, int column,
                                    const std::string& content) {
  std::unique_lock lock(valuesLock_);
  auto* object = const_cast<obj__ObjectDetail*>(objects.find(objectID, nullptr));
  if (!object)
    return "unknown object " + objectID;
  for (obj__ComplexTable*& table : object->tables) {
    if (!table || table->tableType != tableType)
      continue;
    // Rows and columns count from 0: with two rows, row 2 is refused before the vector is indexed.
    // Null rows and cells count as missing.
    if (row >= static_cast<int>(table->rows.size()) || !table->rows[row] ||
        column >= static_cast<int>(table->rows[row]->cells.size()) || !table->rows[row]->cells[column])
      return "table " + tableType + " of " + objectID + " has no cell " + std::to_string(row) + "," +
             std::to_string(column);
    // The copies are shallow. For cell 1,2 the new table still points to all the old rows and the
    // new row to all the old cells, until the entries on the path are exchanged below.
    auto* changedTable = soap_new_obj__ComplexTable(data_);
    *changedTable = *table;
    changedTable->soap = data_;
    auto* changedRow = soap_new_obj__TableRow(data_);
    *changedRow = *table->rows[row];
    changedRow->soap = data_;
    auto* changedCell = soap_new_obj__TableCell(data_);
    *changedCell = *changedRow->cells[column];
    changedCell->soap = data_;
    changedCell->content = content;
    changedRow->cells[column] = changedCell;
    changedTable->rows[row] = changedRow;
    // Comes last, so the object never refers to a half-built table.
    table = changedTable;
    return {};
  }
  return "object " + objectID + " has no table " + tableType;
}

// Changes the first asset of the reference type. Version and edit date are stored even when empty,
// while an empty name keeps the old one. The content goes over with the copy, so a new name does
// not load another document.
std::string Catalogue::setAssetVersion(const std::string& objectID, const std::string& referenceType,
                                       const std::string& version, const std::string& editDate,
                                       const std::string& name) {
  std::unique_lock lock(valuesLock_);
  auto* object = const_cast<obj__ObjectDetail*>(objects.find(objectID, nullptr));
  if (!object)
    return "unknown object " + objectID;
  for (obj__AssetDetail*& asset : object->assets) {
    if (!asset || asset->referenceType != referenceType)
      continue;
    auto* changed = soap_new_obj__AssetDetail(data_);
    *changed = *asset;
    changed->soap = data_;
    changed->refObjectVersion = version;
    changed->editDate = editDate;
    if (!name.empty())
      changed->name = name;
    asset = changed;
    return {};
  }
  return "object " + objectID + " has no asset " + referenceType;
}

namespace {

// Appends the members of one "{FIRST-LAST}" group at `open` (and of any groups
// after it) to each of `prefixes`; false when the text there is no group.
bool expandGroups(const std::string& id, std::size_t open, std::vector<std::string>& prefixes) {
  const std::size_t close = id.find('}', open);
  const std::size_t dash = id.find('-', open);
  // The dash must lie inside this group: in "{n}-{1-2}" the first dash follows the first closing
  // brace, so "{n}" is no group.
  if (close == std::string::npos || dash == std::string::npos || dash > close)
    return false;
  const std::string first = id.substr(open + 1, dash - open - 1);
  const std::string last = id.substr(dash + 1, close - dash - 1);
  // At most six digits, which keeps stol from overflowing; signs and blanks are refused as well.
  auto digits = [](const std::string& s) {
    return !s.empty() && s.size() <= 6 && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
  };
  if (!digits(first) || !digits(last))
    return false;
  const long from = std::stol(first), to = std::stol(last);
  const std::size_t next = id.find('{', close);
  // The literal text up to the next group, or up to the end: "x" after the first group of
  // "P{1-2}x{3-4}".
  const std::string between = id.substr(close + 1, (next == std::string::npos ? id.size() : next) - close - 1);
  // A group that runs backwards or yields too many members is still a series. An empty list with
  // true reports it as a bad one, whereas false means a plain ID. The size is checked before
  // anything is built.
  if (to < from || static_cast<long>(prefixes.size()) * (to - from + 1) > kMaxSeries) {
    prefixes.clear();
    return true;
  }
  std::vector<std::string> longer;
  for (const std::string& prefix : prefixes)
    for (long n = from; n <= to; ++n) {
      // Pads to the width of the first number: "{08-10}" gives 08, 09, 10, and "{8-10}" gives 8,
      // 9, 10.
      std::string number = std::to_string(n);
      if (number.size() < first.size())
        number.insert(0, first.size() - number.size(), '0');
      longer.push_back(prefix + number + between);
    }
  prefixes.swap(longer);
  // Each further group multiplies the list: "P{1-2}x{3-4}" first gives P1x and P2x, then P1x3,
  // P1x4, P2x3 and P2x4.
  return next == std::string::npos || expandGroups(id, next, prefixes);
}

} // namespace

// Has three outcomes: false with no members for a plain ID, true with the members for a series,
// and true with no members for a bad series. Callers must test for the last one themselves. The ID
// has to end in '}', so "A{1-2}b" is plain.
bool expandSeries(const std::string& id, std::vector<std::string>& members) {
  members.clear();
  const std::size_t open = id.find('{');
  if (open == std::string::npos || id.empty() || id.back() != '}')
    return false;
  members.push_back(id.substr(0, open));
  if (expandGroups(id, open, members))
    return true;
  // A later group may have failed after earlier ones were expanded, so the partial list is
  // dropped.
  members.clear();
  return false;
}

Catalogue::Catalogue() {
  // Plain XML without HTTP headers, with strings held as UTF-8.
  data_ = soap_new1(SOAP_ENC_PLAIN | SOAP_C_UTFSTRING);
  soap_set_namespaces(data_, namespaces);
}

Catalogue::~Catalogue() {
  // The order matters: first the C++ objects, then the remaining memory such as that of
  // soap_malloc, and the context itself last.
  soap_destroy(data_);
  soap_end(data_);
  soap_free(data_);
}

// data_ keeps a pointer to the caller's stream. The caller must set data_->is back to null before
// that stream goes out of scope, as read and readKeyed do.
bool Catalogue::open(const std::string& path, std::ifstream& in, std::string& error) {
  in.open(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  data_->is = &in;
  return true;
}

// Takes the text from the error state of data_, so it must run before that context is used again.
void Catalogue::fail(const std::string& path, std::string& error) {
  char text[1024] = "";
  soap_sprint_fault(data_, text, sizeof text);
  error = path + ": " + text;
}

template <class T>
bool Catalogue::read(const std::string& name, T*& out, bool required, std::string& error) {
  const std::string path = dataDir_ + "/" + name;
  // Allocated before the file is looked for, so an absent optional file leaves a default record
  // instead of a null pointer.
  out = static_cast<T*>(soap_instantiate(data_, T().soap_type(), nullptr, nullptr, nullptr));
  out->soap_default(data_);
  // An absent required file passes on to open, which supplies the error text.
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 && !required)
    return true;
  std::ifstream in;
  if (!open(path, in, error))
    return false;
  // Stops at the first step that fails, so fail reports that step's error. The null tag accepts
  // any name for the root element.
  bool ok = soap_begin_recv(data_) == SOAP_OK && out->soap_in(data_, nullptr, nullptr) &&
            soap_end_recv(data_) == SOAP_OK;
  data_->is = nullptr;
  if (!ok)
    fail(path, error);
  return ok;
}

// Reads the root's children one by one, because their key is an attribute that is stored beside
// the record. An absent file counts as success and leaves out empty.
template <class T>
bool Catalogue::readKeyed(const std::string& name, const char* tag, const char* key, Keyed<T>& out,
                          std::string& error) {
  const std::string path = dataDir_ + "/" + name;
  struct stat info;
  if (::stat(path.c_str(), &info) != 0)
    return true;
  std::ifstream in;
  if (!open(path, in, error))
    return false;
  bool ok = soap_begin_recv(data_) == SOAP_OK && soap_element_begin_in(data_, nullptr, 0, nullptr) == SOAP_OK;
  while (ok) {
    if (soap_peek_element(data_) != SOAP_OK)
      break; // the root's end
    // Elements with another tag are skipped together with their content.
    if (soap_match_tag(data_, data_->tag, tag) != SOAP_OK) {
      ok = soap_ignore_element(data_) == SOAP_OK;
      continue;
    }
    // Must be fetched and copied before soap_in, which moves the parser past this element's
    // attributes. A missing attribute gives an empty key.
    const char* value = soap_attr_value(data_, key, 0, 0);
    std::string k = value ? value : "";
    T* item = static_cast<T*>(soap_instantiate(data_, T().soap_type(), nullptr, nullptr, nullptr));
    item->soap_default(data_);
    ok = item->soap_in(data_, tag, nullptr) != nullptr;
    if (ok)
      out.emplace(k, item);
  }
  // The peek that ended the loop left an error in data_. It is cleared so that the end tag can be
  // read; that check then tells whether the root really ended there.
  if (ok)
    data_->error = SOAP_OK;
  ok = ok && soap_element_end_in(data_, nullptr) == SOAP_OK && soap_end_recv(data_) == SOAP_OK;
  data_->is = nullptr;
  if (!ok)
    fail(path, error);
  return ok;
}

// Returns null with the error set as soon as one step fails, so a caller never receives a partly
// loaded catalogue.
std::shared_ptr<Catalogue> Catalogue::load(const std::string& dataDir, const std::string& filesDir,
                                           std::string& error) {
  auto catalogue = std::make_shared<Catalogue>();
  catalogue->dataDir_ = dataDir;
  std::multimap<std::string, std::string> users;
  if (!readKeyValueFile(dataDir + "/users.txt", users, error))
    return nullptr;
  // Tokens accumulate, but for a repeated user name the last line wins, since a multimap keeps
  // equal keys in insertion order. "token" and "openid-user" are reserved and cannot be user
  // names.
  for (const auto& [key, value] : users) {
    if (key == "token")
      catalogue->tokens_.insert(value);
    else if (key == "openid-user")
      catalogue->openIdUser_ = value;
    else
      catalogue->passwords_[key] = value;
  }
  Catalogue& c = *catalogue;
  // The chain stops at the first failure and keeps its error text. Only the logon, contexts and
  // workspaces files are required.
  if (!c.read("logon.xml", c.logonReply, true, error) || !c.read("contexts.xml", c.contexts, true, error) ||
      !c.read("workspaces.xml", c.workspaces, true, error) ||
      !c.read("attributes.xml", c.attributeTree, false, error) ||
      !c.readKeyed("reference-attributes.xml", "referenceType", "id", c.referenceAttributes, error) ||
      !c.read("transformations.xml", c.transformations, false, error) ||
      !c.readKeyed("conversions.xml", "format", "name", c.conversions, error) ||
      !c.read("user-type-icons.xml", c.userTypeIcons, false, error) ||
      !c.readKeyed("user-types.xml", "userType", "id", c.userTypes, error) ||
      !c.readKeyed("reference-types.xml", "kind", "name", c.referenceTypes, error) ||
      !c.readKeyed("table-types.xml", "children", "parent", c.tableTypes, error) ||
      !c.read("versions.xml", c.versions, false, error) || !c.read("tasks.xml", c.tasks, false, error) ||
      !c.readKeyed("version-tasks.xml", "tasks", "versionID", c.versionTasks, error) ||
      !c.read("node-filters.xml", c.nodeFilters, false, error) ||
      !c.read("mount-settings.xml", c.mountSettings, false, error))
    return nullptr;

  // A task whose ID is a series stands for one task per member; "{n}" in its
  // description becomes the member's ID.
  std::vector<wfm__TaskInfoArray*> taskLists{c.tasks};
  for (const auto& entry : c.versionTasks)
    taskLists.push_back(entry.second);
  for (wfm__TaskInfoArray* list : taskLists) {
    if (!list)
      continue;
    // Built as a new list, so members take the place of their series and the order of the other
    // tasks is kept.
    std::vector<wfm__TaskInfo*> expanded;
    for (wfm__TaskInfo* task : list->values) {
      std::vector<std::string> series;
      if (!task || !expandSeries(task->taskID, series)) {
        expanded.push_back(task);
        continue;
      }
      if (series.empty()) {
        error = dataDir + ": bad task series " + task->taskID;
        return nullptr;
      }
      for (const std::string& id : series) {
        auto* member = soap_new_wfm__TaskInfo(c.data_);
        *member = *task;
        member->soap = c.data_;
        member->taskID = id;
        // Searching again from the start ends because a member's ID contains no '{': expandSeries
        // copies text only up to the next brace. For "T{1-2}" the description "Check {n}" becomes
        // "Check T1" and "Check T2".
        for (std::size_t at; (at = member->description.find("{n}")) != std::string::npos;)
          member->description.replace(at, 3, id);
        expanded.push_back(member);
      }
    }
    list->values.swap(expanded);
  }

  // Every file of objects/ holds a list of objects (obj:ObjectDetailArray).
  std::vector<std::string> objectFiles;
  // With the error code, a missing objects folder gives an empty loop instead of an exception,
  // hence a catalogue without objects.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dataDir + "/objects", ec))
    if (entry.path().extension() == ".xml")
      objectFiles.push_back(entry.path().filename().string());
  // Directory order is unspecified; sorting makes the objects enter the store in the same order on
  // every run.
  std::sort(objectFiles.begin(), objectFiles.end());
  for (const std::string& file : objectFiles) {
    obj__ObjectDetailArray* list = nullptr;
    if (!c.read("objects/" + file, list, true, error))
      return nullptr;
    for (obj__ObjectDetail* object : list->value)
      if (object) {
        if (!object->objectID || !object->objectType) {
          error = dataDir + "/objects/" + file + ": every object needs an objectID and an objectType";
          return nullptr;
        }
        std::vector<std::string> series;
        if (!expandSeries(*object->objectID, series)) {
          c.objects.add(object);
          continue;
        }
        if (series.empty()) {
          error = dataDir + "/objects/" + file + ": bad series " + *object->objectID;
          return nullptr;
        }
        // One object per member; "{n}" in the name becomes the member's ID.
        for (const std::string& id : series) {
          // The copy is shallow: attribute, table and asset records stay shared by the members,
          // which is why the setters replace records instead of writing into them.
          auto* member = soap_new_obj__ObjectDetail(c.data_);
          *member = *object;
          member->soap = c.data_;
          // The copied pointer still refers to the series' own ID string. Writing through it would
          // change the template and every earlier member, so a new string comes first.
          member->objectID = soap_new_std__string(c.data_);
          *member->objectID = id;
          if (object->name) {
            member->name = soap_new_std__string(c.data_);
            *member->name = *object->name;
            for (std::size_t at; (at = member->name->find("{n}")) != std::string::npos;)
              member->name->replace(at, 3, id);
          }
          // An asset naming "{n}" as its object is the member's own.
          for (obj__AssetDetail*& asset : member->assets) {
            // Assets without the marker stay shared; only those naming "{n}" need a record of
            // their own.
            if (!asset || asset->refObjectID.find("{n}") == std::string::npos)
              continue;
            auto* own = soap_new_obj__AssetDetail(c.data_);
            *own = *asset;
            own->soap = c.data_;
            for (std::size_t at; (at = own->refObjectID.find("{n}")) != std::string::npos;)
              own->refObjectID.replace(at, 3, id);
            asset = own;
          }
          // The list is rebuilt because children naming "{n}" need their own records. For member
          // P1 the child "{n}-A" becomes "P1-A".
          member->objectDetail.clear();
          for (obj__ObjectDetail* item : object->objectDetail) {
            if (!item || !item->objectID || item->objectID->find("{n}") == std::string::npos) {
              member->objectDetail.push_back(item);
              continue;
            }
            auto* named = soap_new_obj__ObjectDetail(c.data_);
            *named = *item;
            named->soap = c.data_;
            named->objectID = soap_new_std__string(c.data_);
            *named->objectID = *item->objectID;
            for (std::size_t at; (at = named->objectID->find("{n}")) != std::string::npos;)
              named->objectID->replace(at, 3, id);
            member->objectDetail.push_back(named);
          }
          c.objects.add(member);
        }
      }
  }
  // A series among an object's children stands for its members.
  for (const obj__ObjectDetail* stored : c.objects.all()) {
    // Must run after "{n}" has been filled in: the child "{n}-{1-2}" of P1 is by now "P1-{1-2}"
    // and yields P1-1 and P1-2, whereas the unfilled form would not count as a series.
    auto* parent = const_cast<obj__ObjectDetail*>(stored);
    std::vector<obj__ObjectDetail*> children;
    for (obj__ObjectDetail* item : parent->objectDetail) {
      std::vector<std::string> series;
      if (!item || !item->objectID || !expandSeries(*item->objectID, series)) {
        children.push_back(item);
        continue;
      }
      // A child made from a series carries just an ID and a type; other fields of the listed item
      // are not taken over. A bad series adds no children.
      for (const std::string& id : series) {
        auto* member = soap_new_obj__ObjectDetail(c.data_);
        member->objectID = soap_new_std__string(c.data_);
        *member->objectID = id;
        member->objectType = item->objectType;
        children.push_back(member);
      }
    }
    parent->objectDetail.swap(children);
  }
  // Series in autopage lists stand for their members.
  for (const obj__ObjectDetail* stored : c.objects.all()) {
    if (!stored->autoPage)
      continue;
    // Members of an object series share one autoPage record, so the same list can come by more
    // than once. That does no harm, as expanded IDs are plain and are kept as they are.
    std::vector<obj__ObjectRef*> expanded;
    for (obj__ObjectRef* ref : stored->autoPage->objects) {
      std::vector<std::string> series;
      if (!ref || !expandSeries(ref->objectID, series)) {
        expanded.push_back(ref);
        continue;
      }
      for (const std::string& id : series) {
        auto* member = soap_new_obj__ObjectRef(c.data_);
        member->objectID = id;
        member->objectTypeID = ref->objectTypeID;
        expanded.push_back(member);
      }
    }
    stored->autoPage->objects = expanded;
  }
  // Called once the children and autopage lists have their final members.
  c.objects.link();
  if (!filesDir.empty() && !c.attachDocuments(filesDir + "/documents", error))
    return nullptr;
  return catalogue;
}

namespace {

// Documents are small samples; a larger file is a mistake in the files folder.
constexpr std::uintmax_t kMaxDocumentBytes = 16u << 20;

// Null entries, including an absent default template, are passed on; attachDocuments skips them.
void collectAssets(obj__ObjectDetail* object, std::vector<obj__AssetDetail*>& out) {
  for (obj__AssetDetail* asset : object->assets)
    out.push_back(asset);
  out.push_back(object->defaultTemplate);
}

} // namespace

// Fills assets with the files of the folder that bear their names. A missing folder or file is no
// error, but an oversized or unreadable file makes loading fail.
bool Catalogue::attachDocuments(const std::string& folder, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec))
    return true;
  std::vector<obj__AssetDetail*> assets;
  for (const obj__ObjectDetail* object : objects.all())
    collectAssets(const_cast<obj__ObjectDetail*>(object), assets);
  if (mountSettings)
    for (obj__MountInfo* info : mountSettings->value)
      if (info)
        assets.push_back(info->mountObject);
  // Keyed by file name, so a document used by many assets is read once and they share one buffer
  // in data_.
  std::map<std::string, xsd__base64Binary> read;
  for (obj__AssetDetail* asset : assets) {
    // Assets with a relative path keep what they have. A name with a slash or a leading dot is
    // skipped, so each path names a direct entry of the folder.
    if (!asset || (asset->relativePath && !asset->relativePath->empty()) || asset->name.empty() ||
        asset->name.find('/') != std::string::npos || asset->name[0] == '.')
      continue;
    const std::string path = folder + "/" + asset->name;
    auto found = read.find(asset->name);
    if (found == read.end()) {
      if (!std::filesystem::is_regular_file(path, ec))
        continue;
      std::uintmax_t size = std::filesystem::file_size(path, ec);
      // The limit, 16,777,216 bytes, also ensures that the size fits the int of __size below.
      if (ec || size > kMaxDocumentBytes) {
        error = path + ": not a readable document of at most 16 MiB";
        return false;
      }
      std::ifstream in(path, std::ios::binary);
      xsd__base64Binary bytes;
      bytes.soap_default(data_);
      bytes.__size = static_cast<int>(size);
      // At least one byte is requested, so that an empty file still has a buffer and is not taken
      // for absent data.
      bytes.__ptr = static_cast<unsigned char*>(soap_malloc(data_, size ? size : 1));
      if (!in.read(reinterpret_cast<char*>(bytes.__ptr), static_cast<std::streamsize>(size))) {
        error = "cannot read " + path;
        return false;
      }
      found = read.emplace(asset->name, bytes).first;
    }
    // Replaces any content from the XML with this one document. Only the pointer and size are
    // copied, not the bytes.
    asset->content.assign(1, found->second);
  }
  return true;
}

// An unknown user and a wrong password give the same result.
bool Catalogue::checkPassword(const std::string& user, const std::string& password) const {
  auto it = passwords_.find(user);
  return it != passwords_.end() && it->second == password;
}

// An empty token is refused before either source is asked. The issuedTokens_ callback is optional
// and runs only for tokens that users.txt does not list.
bool Catalogue::checkToken(const std::string& token) const {
  return !token.empty() && (tokens_.count(token) > 0 || (issuedTokens_ && issuedTokens_(token)));
}

} // namespace zoltserver
