// Script providers of the plug-ins, the scripting interface of host objects,
// and the host's own script objects (see "Script providers" in host/README.md).

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/UIInternal.h"
#include "CScriptProvider.h"
#include "CmdUtils.h"
#include "HostInternal.h"
#include "HostRegistry.h"
#include "ui/ActiveContext.h"
#include "IDataBase.h"
#include "IAdornments.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "ILayout.h"
#include "IPageItems.h"
#include "IScript.h"
#include "IScriptUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "ScriptRunner.h"
#include "ScriptingInternal.h"
#include "WideString.h"

// ---- values ----

ErrorCode ScriptData::GetPMString(PMString& value) const {
  // A getter answers only for the type that was set. Nothing is converted, so a number cannot be
  // read as text, and on a mismatch value keeps what the caller had put in it.
  if (fType != kString) return kScriptWrongTypeError;
  value = fString;
  return kSuccess;
}

ErrorCode ScriptData::GetBoolean(bool16& value) const {
  if (fType != kBoolean) return kScriptWrongTypeError;
  value = fBoolean;
  return kSuccess;
}

ErrorCode ScriptData::GetPMReal(PMReal& value) const {
  if (fType != kReal) return kScriptWrongTypeError;
  value = fReal;
  return kSuccess;
}

ErrorCode ScriptData::GetList(ScriptListData& value) const {
  if (fType != kList) return kScriptWrongTypeError;
  value = fList;
  return kSuccess;
}

// Only a UIDRef is stored, so the object is looked up in its database at each call. Nil comes back
// for a value of another type and for an object that was deleted after it was stored.
IScript* ScriptData::QueryObject() const {
  if (fType != kObject || !fObject.ExistsInDB()) return nil;
  return static_cast<IScript*>(fObject.GetDataBase()->Instantiate(fObject.GetUID(), PMIID(IScript::kDefaultIID)));
}

void ScriptData::SetPMString(const PMString& value) {
  *this = ScriptData();
  // The assignment above drops the fields of the former type, so a value that held a list does not
  // keep it after turning into a string.
  fType = kString;
  fString = value;
}

// Wide text is stored as a PMString, so it reads back through GetPMString like other strings.
void ScriptData::SetWideString(const WideString& value) { SetPMString(PMString(value)); }

void ScriptData::SetBoolean(bool16 value) {
  *this = ScriptData();
  fType = kBoolean;
  fBoolean = value;
}

void ScriptData::SetPMReal(const PMReal& value) {
  *this = ScriptData();
  fType = kReal;
  fReal = value;
}

void ScriptData::SetList(const ScriptListData& value) {
  // The copy comes first because value may be this object's own list, or sit inside it. The reset
  // on the next line would empty it before it could be stored.
  ScriptListData copy = value;
  *this = ScriptData();
  fType = kList;
  fList = std::move(copy);
}

void ScriptData::SetObject(const IScript* value) {
  *this = ScriptData();
  fType = kObject;
  // A nil pointer still gives a value of type kObject, with the reference left as the reset made
  // it. Receivers must therefore expect an object value from which QueryObject answers nil.
  if (value) fObject = ::GetUIDRef(value);
}

// ---- provider bases ----

CScriptProvider::CScriptProvider(IPMUnknown* boss) : CPMUnknown<IScriptProvider>(boss) {}
CScriptProvider::~CScriptProvider() = default;
// A provider overrides only the kind of member it has. A call that reaches these defaults answers
// with an error code, which the script sees as a failed call and not as an empty result.
ErrorCode CScriptProvider::HandleMethod(ScriptID, IScriptRequestData*, IScript*) { return kScriptNotHandledError; }
ErrorCode CScriptProvider::AccessProperty(ScriptID, IScriptRequestData*, IScript*) { return kScriptNotHandledError; }
RepresentScriptProvider::~RepresentScriptProvider() = default;
SingletonScriptProvider::~SingletonScriptProvider() = default;
PrefsScriptProvider::~PrefsScriptProvider() = default;

// Entries are only collected here. installProvider reads them later through GetPreferences to
// decide which properties belong to the application, so a provider has to define its preferences
// before it is installed.
void PrefsScriptProvider::DefinePreference(ScriptID objectType, ScriptID property, ClassID objectClass) {
  fPreferences.push_back({objectType, property, objectClass});
}

namespace zhost {
namespace {

constexpr uint32 kScriptImpl = 0x7F901;
constexpr uint32 kScriptErrorUtilsImpl = 0x7F902;

// Adds nothing to its base: what counts is that an object answers to the IScript interface,
// because targetOf and toData reach host objects through it.
class HostScript final : public CPMUnknown<IScript> {
 public:
  using CPMUnknown::CPMUnknown;
};

class HostScriptErrorUtils final : public CPMUnknown<IScriptErrorUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  // Hands back the code for a wrong type so that a provider can return this call's answer
  // directly. The parameter and its position are ignored and do not reach the error text.
  ErrorCode SetWrongParameterTypeErrorData(IScriptRequestData*, ScriptID, int32) const override {
    return kScriptWrongTypeError;
  }
};

// Gives each implementation class a plain function with the same signature, which is what the
// table in registerScriptingClasses stores.
template <class T>
HostImplementation* make(IPMUnknown* boss) {
  return new T(boss);
}

// Host classes whose objects scripts see as page items.
const uint32 kScriptedItemClasses[] = {kSplineItemBoss, kImageItemBoss, kGroupItemBoss, kButtonBoss,
                                       kMultiStateObjectBoss};

struct ScriptingState {
  // Providers are created once and kept until the host is reset.
  std::map<ClassID, IScriptProvider*> providers;
  // The provider whose member is being called, innermost call; nil outside calls.
  std::vector<ClassID> calling;
  // The script type of the preference object, which stands for the session workspace.
  std::string preferenceType;
};

ScriptingState& scripting() {
  static ScriptingState s;
  return s;
}

// Creates a provider at first use and answers the same pointer afterwards. The map keeps the
// reference until releaseScriptProviders, so callers must not release it. A nil answer is
// remembered too, and such a class is not tried again before the providers are released.
IScriptProvider* providerOf(ClassID cls) {
  auto& providers = scripting().providers;
  auto found = providers.find(cls);
  if (found != providers.end()) return found->second;
  auto* provider = static_cast<IScriptProvider*>(CreateObject(cls, PMIID(IScriptProvider::kDefaultIID)));
  providers[cls] = provider;
  return provider;
}

// These names are both the keys under which type members are defined and the type carried by each
// object value. callMember compares the two, so a different spelling in one place would make the
// members refuse the object.
const char* const kDocumentType = "document";
const char* const kPageType = "page";
const char* const kPageItemType = "pageItem";

// Derives the script type from the object's class. A class other than document, page or workspace
// counts as a page item, and an object that is gone has an empty type.
std::string typeOf(const UIDRef& ref) {
  if (!ref.ExistsInDB()) return std::string();
  uint32 cls = ref.GetDataBase()->GetClass(ref.GetUID()).Get();
  if (cls == kDocBoss) return kDocumentType;
  if (cls == kPageBoss) return kPageType;
  if (cls == kWorkspaceBoss.Get()) return scripting().preferenceType;
  return kPageItemType;
}

std::string utf8(const PMString& text) { return text.GetUTF8String(); }

// Carries a script's argument over to the form providers read. Lists are converted item by item,
// to any depth, and an undefined value stays an empty ScriptData.
ScriptData toData(const ScriptValue& value) {
  ScriptData data;
  switch (value.kind()) {
    case ScriptValue::kBoolean:
      data.SetBoolean(value.asBoolean());
      break;
    case ScriptValue::kNumber:
      data.SetPMReal(value.asNumber());
      break;
    case ScriptValue::kString:
      data.SetPMString(PMString(value.asString()));
      break;
    case ScriptValue::kList: {
      ScriptListData list;
      for (const ScriptValue& item : value.asList()) list.push_back(toData(item));
      data.SetList(list);
      break;
    }
    case ScriptValue::kObject: {
      // An object that does not answer to IScript leaves script nil, and the provider then
      // receives an object value without a reference.
      InterfacePtr<IScript> script(value.objectRef(), PMIID(IScript::kDefaultIID));
      data.SetObject(script);
      break;
    }
    case ScriptValue::kUndefined:
      break;
  }
  return data;
}

// The way back from provider to script. The getters' codes need no check because each case has
// already established the type. For objects the type name is worked out again from the class,
// since ScriptData holds only the reference.
ScriptValue toValue(const ScriptData& data) {
  switch (data.GetType()) {
    case ScriptData::kBoolean: {
      bool16 b = false;
      data.GetBoolean(b);
      return ScriptValue::boolean(b);
    }
    case ScriptData::kReal: {
      PMReal r;
      data.GetPMReal(r);
      return ScriptValue::number(r.ToDouble());
    }
    case ScriptData::kString: {
      PMString s;
      data.GetPMString(s);
      return ScriptValue::string(utf8(s));
    }
    case ScriptData::kList: {
      ScriptListData list;
      data.GetList(list);
      std::vector<ScriptValue> values;
      for (const ScriptData& item : list) values.push_back(toValue(item));
      return ScriptValue::list(std::move(values));
    }
    case ScriptData::kObject:
      return ScriptValue::object(typeOf(data.GetObjectRef()), data.GetObjectRef());
    case ScriptData::kEmpty:
      break;
  }
  return ScriptValue();
}

// One call of a script: the arguments by parameter ID, and the first value
// returned.
class RequestData final : public IScriptRequestData {
 public:
  enum Access { kMethod, kGet, kPut };
  explicit RequestData(Access access) : fAccess(access) {}

  void add(ScriptID id, const ScriptValue& value) {
    // Leaving the value out makes HasRequestData answer false, so a provider can tell an omitted
    // optional argument from a given one.
    if (value.kind() == ScriptValue::kUndefined) return;  // an argument not given
    fValues[id] = value;
  }
  bool16 HasRequestData(ScriptID id) const override { return fValues.count(id) != 0; }
  ErrorCode ExtractRequestData(ScriptID id, ScriptData& data) const override {
    auto found = fValues.find(id);
    // An absent parameter leaves data as it was, so a provider must look at the code before it
    // uses data.
    if (found == fValues.end()) return kScriptNotHandledError;
    data = toData(found->second);
    return kSuccess;
  }
  void AppendReturnData(IScript*, ScriptID, const ScriptData& data) override {
    // Only the first value counts: a provider that appends 3 and then 5 gives the script 3. It is
    // converted at once, so the provider's data need not outlive this call.
    if (fHasResult) return;
    fHasResult = true;
    fResult = toValue(data);
  }
  // Both this and IsPropertyPut answer false during a method call.
  bool16 IsPropertyGet() const override { return fAccess == kGet; }
  bool16 IsPropertyPut() const override { return fAccess == kPut; }
  int32 GetRequestClient() const override { return 1; }

  const ScriptValue& result() const { return fResult; }

 private:
  Access fAccess;
  std::map<ScriptID, ScriptValue> fValues;
  bool fHasResult = false;
  ScriptValue fResult;
};

// Names of script IDs are looked up first among the calling provider's
// elements: one ID may name different members of different objects.
class CallingProvider {
 public:
  // The destructor takes the entry off again on every way out, including an exception from the
  // provider. Nested calls stack up, so the innermost provider is at the back.
  explicit CallingProvider(ClassID provider) { scripting().calling.push_back(provider); }
  ~CallingProvider() { scripting().calling.pop_back(); }
  // A copy would remove a second entry and leave an outer call without its provider.
  CallingProvider(const CallingProvider&) = delete;
  CallingProvider& operator=(const CallingProvider&) = delete;
};

// Answers an empty pointer when the call has no object, as for a member of the application, and
// when the object no longer exists. The provider is called all the same and has to deal with a nil
// target.
InterfacePtr<IScript> targetOf(const ScriptCall& call) {
  if (call.self.kind() != ScriptValue::kObject || !call.self.objectRef().ExistsInDB()) return InterfacePtr<IScript>();
  return InterfacePtr<IScript>(call.self.objectRef(), PMIID(IScript::kDefaultIID));
}

ScriptMember methodMember(ClassID provider, ScriptElementEntry element) {
  // The class ID and a copy of the entry are captured instead of the provider pointer. The member
  // therefore stays usable after releaseScriptProviders, as providerOf creates the provider again.
  return [provider, element](ScriptCall& call) -> ErrorCode {
    IScriptProvider* p = providerOf(provider);
    if (!p) return kScriptNotHandledError;
    RequestData request(RequestData::kMethod);
    // Arguments are matched to parameter IDs by position, as far as both lists reach. With two
    // parameters, a call with one argument sets only the first ID, and a call with three drops the
    // last.
    for (std::size_t i = 0; i < element.parameters.size() && i < call.arguments.size(); ++i)
      request.add(element.parameters[i], call.arguments[i]);
    InterfacePtr<IScript> target = targetOf(call);
    CallingProvider calling(provider);
    ErrorCode code = p->HandleMethod(element.id, &request, target);
    call.result = request.result();
    return code;
  };
}

ScriptMember propertyMember(ClassID provider, ScriptID id, bool put) {
  // Getter and setter differ only in the access mode and in the new value, which is filed under
  // the property's own ID. AccessProperty must therefore extract it with the ID it was called
  // with.
  return [provider, id, put](ScriptCall& call) -> ErrorCode {
    IScriptProvider* p = providerOf(provider);
    if (!p) return kScriptNotHandledError;
    RequestData request(put ? RequestData::kPut : RequestData::kGet);
    if (put && !call.arguments.empty()) request.add(id, call.arguments.front());
    InterfacePtr<IScript> target = targetOf(call);
    CallingProvider calling(provider);
    ErrorCode code = p->AccessProperty(id, &request, target);
    call.result = request.result();
    return code;
  };
}

const ScriptElementEntry* elementOf(const ScriptProviderEntry& entry, ScriptID id, ScriptElementKind kind) {
  // The kind is compared as well as the ID, so a method and a property may share an ID. The
  // pointer leads into the entry and is valid only as long as its elements stay in place.
  for (const ScriptElementEntry& e : entry.elements)
    if (e.id == id && e.kind == kind) return &e;
  return nullptr;
}

void installProvider(ScriptObjectModel& model, const ScriptProviderEntry& entry) {
  // The cast gives nullptr for a provider without preferences and also for one that could not be
  // created. The members of the latter are still defined and answer kScriptNotHandledError when
  // called.
  auto* prefs = dynamic_cast<PrefsScriptProvider*>(providerOf(entry.provider));
  // The properties that reach a preference object are the application's, not the object's own.
  auto isPreference = [prefs](ScriptID id) {
    if (!prefs) return false;
    for (const PrefsScriptProvider::Preference& pref : prefs->GetPreferences())
      if (pref.property == id) return true;
    return false;
  };
  // Elements that are neither methods nor properties define nothing here; they serve name lookups
  // only.
  for (const ScriptElementEntry& e : entry.elements) {
    if (e.kind == ScriptElementKind::kMethod)
      model.defineTypeMethod(entry.objectType, e.name, methodMember(entry.provider, e));
    else if (e.kind == ScriptElementKind::kProperty && !isPreference(e.id))
      model.defineTypeProperty(entry.objectType, e.name, propertyMember(entry.provider, e.id, false),
                               propertyMember(entry.provider, e.id, true));
  }
  // A preference object is an application property standing for the session workspace.
  if (!prefs) return;
  for (const PrefsScriptProvider::Preference& pref : prefs->GetPreferences()) {
    const ScriptElementEntry* property = elementOf(entry, pref.property, ScriptElementKind::kProperty);
    // A preference whose ID has no property element has no name to appear under, so it is passed
    // over.
    if (!property) continue;
    // typeOf answers this name for the workspace, so a preference object returned by a provider
    // gets the same members as the one reached through the application.
    scripting().preferenceType = entry.objectType;
    std::string type = entry.objectType;
    model.defineAppProperty(property->name, [type](ScriptCall& call) {
      // The workspace is looked up at each read. Without a session or a workspace the value
      // carries an empty reference.
      ISession* session = GetExecutionContextSession();  // no reference added
      InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nil);
      call.result = ScriptValue::object(type, workspace ? ::GetUIDRef(workspace) : UIDRef());
      return kSuccess;
    });
  }
}

// ---- the host's own script objects ----

ErrorCode fail(ScriptCall& call, const std::string& message, ErrorCode code = kFailure) {
  // Sets the text and hands back the code in one step, so a member can end with a single return.
  // callMember puts this text after the code's own.
  call.errorMessage = message;
  return code;
}

ScriptValue documentValue(IDataBase* db) { return ScriptValue::object(kDocumentType, UIDRef(db, db->GetRootUID())); }

// The pages of the document of any of its objects.
std::vector<UIDRef> pagesOf(IDataBase* db) {
  std::vector<UIDRef> pages;
  InterfacePtr<IPageList> list(db, db->GetRootUID(), PMIID(IPageList::kDefaultIID));
  if (!list) return pages;
  for (int32 i = 0; i < list->GetPageCount(); ++i) pages.push_back(UIDRef(db, list->GetNthPageUID(i)));
  return pages;
}

// Goes from the page to its hierarchy, on to the spread that holds it, and asks the spread for the
// items at the page's index. If an interface is missing on the way, the list is empty and no error
// is raised.
std::vector<ScriptValue> pageItemsOf(const UIDRef& page) {
  std::vector<ScriptValue> items;
  InterfacePtr<IHierarchy> hierarchy(page, PMIID(IHierarchy::kDefaultIID));
  if (!hierarchy) return items;
  InterfacePtr<ISpread> spread(page.GetDataBase(), hierarchy->GetSpreadUID(), PMIID(ISpread::kDefaultIID));
  if (!spread) return items;
  UIDList list(page.GetDataBase());
  spread->GetItemsOnPage(spread->GetPageIndex(page.GetUID()), &list, false, false, true);
  for (UID uid : list) items.push_back(ScriptValue::object(kPageItemType, UIDRef(page.GetDataBase(), uid)));
  return items;
}

bool openDocument(const ScriptCall& call, UIDRef& document) {
  // A script can keep a document object after the document was closed, so the document members
  // call this first. The reference is set only when the answer is true, and it always names the
  // root of the database.
  if (call.self.kind() != ScriptValue::kObject || !call.self.objectRef().ExistsInDB()) return false;
  IDataBase* db = call.self.objectRef().GetDataBase();
  if (!Documents::isOpen(db)) return false;
  document = UIDRef(db, db->GetRootUID());
  return true;
}

void installHostObjects(ScriptObjectModel& model) {
  model.defineAppProperty("documents", [](ScriptCall& call) {
    std::vector<ScriptValue> documents;
    for (IDataBase* db : Documents::all())
      if (Documents::isOpen(db)) documents.push_back(documentValue(db));
    call.result = ScriptValue::list(std::move(documents));
    return kSuccess;
  });
  model.defineAppProperty("activeDocument", [](ScriptCall& call) {
    IDataBase* front = ui::frontDocument();
    // Having no front document is an error for the script, not a null value it would have to test
    // for.
    if (!front) return fail(call, "no document is open");
    call.result = documentValue(front);
    return kSuccess;
  });
  model.defineAppMethod("open", [](ScriptCall& call) {
    if (call.arguments.empty() || call.arguments[0].kind() != ScriptValue::kString)
      return fail(call, "open needs the path of a document file", kScriptWrongTypeError);
    UIDRef document;
    ErrorCode code = Documents::open(call.arguments[0].asString(), &document);
    if (code != kSuccess) return fail(call, "cannot open " + call.arguments[0].asString(), code);
    // open(path, true) shows the document in a layout window, as a user opens it.
    if (call.arguments.size() > 1 && call.arguments[1].kind() == ScriptValue::kBoolean && call.arguments[1].asBoolean())
      LayoutWindows::open(document);
    call.result = ScriptValue::object(kDocumentType, document);
    return kSuccess;
  });
  model.defineTypeProperty(kDocumentType, "name", [](ScriptCall& call) {
    UIDRef document;
    if (!openDocument(call, document)) return fail(call, "the document is closed");
    InterfacePtr<IDocument> doc(document, PMIID(IDocument::kDefaultIID));
    // A document without the IDocument interface has an empty name; that is not treated as a
    // failure.
    call.result = ScriptValue::string(doc ? utf8(doc->GetName()) : std::string());
    return kSuccess;
  });
  model.defineTypeProperty(kDocumentType, "pages", [](ScriptCall& call) {
    UIDRef document;
    if (!openDocument(call, document)) return fail(call, "the document is closed");
    std::vector<ScriptValue> pages;
    for (const UIDRef& page : pagesOf(document.GetDataBase())) pages.push_back(ScriptValue::object(kPageType, page));
    call.result = ScriptValue::list(std::move(pages));
    return kSuccess;
  });
  model.defineTypeProperty(kDocumentType, "pageItems", [](ScriptCall& call) {
    UIDRef document;
    if (!openDocument(call, document)) return fail(call, "the document is closed");
    std::vector<ScriptValue> items;
    // Items are gathered page by page, so the list follows the page order of the document.
    for (const UIDRef& page : pagesOf(document.GetDataBase())) {
      std::vector<ScriptValue> onPage = pageItemsOf(page);
      items.insert(items.end(), onPage.begin(), onPage.end());
    }
    call.result = ScriptValue::list(std::move(items));
    return kSuccess;
  });
  model.defineTypeMethod(kDocumentType, "save", [](ScriptCall& call) {
    UIDRef document;
    if (!openDocument(call, document)) return fail(call, "the document is closed");
    // The path is required on each call; there is no fallback to the file the document was opened
    // from.
    if (call.arguments.empty() || call.arguments[0].kind() != ScriptValue::kString)
      return fail(call, "save needs the path of a document file", kScriptWrongTypeError);
    ErrorCode code = Documents::save(document.GetDataBase(), call.arguments[0].asString());
    if (code != kSuccess) return fail(call, "cannot save to " + call.arguments[0].asString(), code);
    return kSuccess;
  });
  model.defineTypeMethod(kDocumentType, "close", [](ScriptCall& call) {
    UIDRef document;
    if (!openDocument(call, document)) return fail(call, "the document is closed");
    // The script's object outlives the document: a later call on it ends in openDocument with "the
    // document is closed".
    Documents::close(document.GetDataBase());
    return kSuccess;
  });
  model.defineTypeProperty(kPageType, "name", [](ScriptCall& call) {
    UIDRef page = call.self.objectRef();
    // The arguments are evaluated before the check below can run. For a page that is gone, UID()
    // is passed so that its database is not asked for a root.
    InterfacePtr<IPageList> list(page.GetDataBase(), page.ExistsInDB() ? page.GetDataBase()->GetRootUID() : UID(),
                                 PMIID(IPageList::kDefaultIID));
    if (!page.ExistsInDB() || !list) return fail(call, "the page is gone");
    PMString text;
    list->GetPageString(page.GetUID(), &text, false);
    call.result = ScriptValue::string(utf8(text));
    return kSuccess;
  });
  model.defineTypeProperty(kPageType, "pageItems", [](ScriptCall& call) {
    if (!call.self.objectRef().ExistsInDB()) return fail(call, "the page is gone");
    call.result = ScriptValue::list(pageItemsOf(call.self.objectRef()));
    return kSuccess;
  });
  model.defineTypeProperty(kPageItemType, "id", [](ScriptCall& call) {
    if (!call.self.objectRef().ExistsInDB()) return fail(call, "the page item is gone");
    // A UID has 32 bits and fits a script number exactly.
    call.result = ScriptValue::number(call.self.objectRef().GetUID().Get());
    return kSuccess;
  });
}

class InfoManager final : public IScriptInfoManager {
 public:
  PMString GetElementName(ScriptID id, int32 elementKind) const override {
    // The provider at the back of the stack is searched first, then all providers in registry
    // order. If two providers use one ID for different names, a call in progress thus gets its own
    // name. An ID that nobody lists gives an empty string.
    const std::vector<ClassID>& calling = scripting().calling;
    for (const ScriptProviderEntry& entry : HostRegistry::instance().scriptProviders())
      if (!calling.empty() && entry.provider == calling.back())
        if (const ScriptElementEntry* e = elementOf(entry, id, ScriptElementKind(elementKind)))
          return PMString(e->name.c_str(), PMString::kDontTranslateDuringCall);
    for (const ScriptProviderEntry& entry : HostRegistry::instance().scriptProviders())
      if (const ScriptElementEntry* e = elementOf(entry, id, ScriptElementKind(elementKind)))
        return PMString(e->name.c_str(), PMString::kDontTranslateDuringCall);
    return PMString();
  }
};

}  // namespace

// Later definitions replace earlier ones of the same type, kind and name. Providers come last, so
// a provider that defines a "name" property for "document" takes the place of the host's.
void installScriptObjects() {
  ScriptObjectModel& model = ScriptObjectModel::instance();
  installHostObjects(model);
  ui::installDriverScriptObject(model);
  for (const ScriptProviderEntry& entry : HostRegistry::instance().scriptProviders()) installProvider(model, entry);
}

// Gives back the reference that providerOf kept for each provider and forgets the nil answers as
// well. It must not run while a provider is being called, since the call uses the pointer held
// here.
void releaseScriptProviders() {
  auto& providers = scripting().providers;
  for (auto& [cls, provider] : providers)
    if (provider) provider->Release();
  providers.clear();
  scripting().preferenceType.clear();
}

void registerScriptingClasses() {
  HostRegistry& r = HostRegistry::instance();
  const std::string host = "host";
  // The implementations are registered before the classes whose entries refer to them by ID.
  registerHostImplementations({
      {kScriptImpl, "HostScript", &make<HostScript>, false},
      {kScriptErrorUtilsImpl, "HostScriptErrorUtils", &make<HostScriptErrorUtils>, false},
  });
  auto script = std::make_pair(PMIID(IScript::kDefaultIID), ImplementationID(kScriptImpl));
  // IScript is added to the document, page and workspace classes and to the page item classes
  // above. A class left out here would reach providers without an object, because they receive it
  // through this interface.
  std::vector<uint32> classes = {kDocBoss, kPageBoss, kWorkspaceBoss.Get()};
  classes.insert(classes.end(), std::begin(kScriptedItemClasses), std::end(kScriptedItemClasses));
  for (uint32 cls : classes) r.registerClass(ClassEntry{ClassID(cls), "", {script}, true}, host);
  r.registerClass(ClassEntry{ClassID(kUtilsBoss),
                             "",
                             {{PMIID(IScriptErrorUtils::kDefaultIID), ImplementationID(kScriptErrorUtilsImpl)}},
                             true},
                  host);
  registerPDFExportClasses();
}

}  // namespace zhost

IScriptInfoManager* hostScriptInfoManager() {
  // Created at the first call and kept for the life of the program; the caller gets a pointer it
  // does not own.
  static zhost::InfoManager manager;
  return &manager;
}
