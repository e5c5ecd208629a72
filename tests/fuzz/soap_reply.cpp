// Every SOAP reply the server may send: the first byte picks the operation,
// the rest is the reply body (or, with the high bit set, the whole HTTP
// reply). Each binding reads it through the wire seam; the write replies also
// go through their conversions into our records, and the object retrieval
// and catalogue replies, answered by a loopback server, through theirs.
#include <strings.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AttributeGroupWSSoapBinding.h"
#include "AuthenticationWSSoapBinding.h"
#include "ContextWSSoapBinding.h"
#include "ConversionWSSoapBinding.h"
#include "FuzzSetup.h"
#include "LoopbackHttpServer.h"
#include "ObjWriteDetailReplyConversion.h"
#include "ObjectRetrievalWSBinding.h"
#include "ObjectTypeWSSoapBinding.h"
#include "ObjectWriteWSBinding.h"
#include "ReferenceTypeWSSoapBinding.h"
#include "SoapContextLimits.h"
#include "SoapWire.h"
#include "TableTypeWSSoapBinding.h"
#include "VersionWSSoapBinding.h"
#include "WfmWSSoapBinding.h"
#include "WorkspaceWSSoapBinding.h"
#include "dtpAttributeGroupInterface.h"
#include "dtpDBInterface.h"
#include "dtpMount.h"
#include "dtpObjectDetailConversion.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpObjectTypeInterface.h"
#include "dtpReferenceTypeInterface.h"
#include "dtpTableMount.h"
#include "dtpTableTypeInterface.h"
#include "dtpTaskInterface.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "indtpZOLTUtils.h"

namespace {

// Both globals are set once per input, before the operation runs, and read by the two queue
// overloads. The operations are plain function pointers without arguments or captures, so this is
// how the reply gets to them.
std::string gReply;
bool gRaw = false;

// Used for the operations in kOperations. A raw reply is handed over as it stands, so its status
// line and headers come from the input too; otherwise the input is the body alone.
void queue(SoapWire& wire) {
  if (gRaw)
    wire.replyRaw(gReply);
  else
    wire.reply(gReply);
}

// One binding call with default request parts on a wired context.
template <class Binding, class Call>
void onBinding(Call call) {
  // The binding is declared before the wire, so it is destroyed after it, and the context the wire
  // was built on outlives the wire.
  Binding binding;
  // Everything below works on the context, so a binding that has none is skipped.
  if (!binding.soap) return;
  // With this gSOAP mode, strings in the generated types hold UTF-8 rather than Latin-1.
  soap_set_mode(binding.soap, SOAP_C_UTFSTRING);
  SoapWire wire(binding.soap);
  // The reply has to be waiting before the call, which sends its request and reads the answer in
  // one go.
  queue(wire);
  call(binding);
}

// The same fixed request serves the object detail, path and table mount operations, so the reply
// is the only thing that changes between inputs.
dtpObjectDetailRequest request() {
  return dtpObjectDetailRequest(dtpWorkspaceID(L"Main"), dtpContextID(L"DE"), dtpZOLTObjectRef(L"P-1", L"Product"),
                                dtpContextID(L"DE"), L"", L"");
}

using Operation = void (*)();

// The position in this table is what an input's first byte selects. Inserting or moving an entry
// makes stored inputs drive another operation, and so does adding one at the end, since the
// service operations are numbered after these.
const Operation kOperations[] = {
    [] {
      onBinding<AuthenticationWSSoapBinding>([](auto& b) {
        auth__UserDetail user;
        auth__AuthReply* reply = nullptr;
        b.authenticate(&user, reply);
      });
    },
    [] {
      onBinding<AuthenticationWSSoapBinding>([](auto& b) {
        auth__UserDetail user;
        auth__GetConfigResponse* reply = nullptr;
        b.getConfigSetting(&user, "name", reply);
      });
    },
    [] {
      onBinding<ContextWSSoapBinding>([](auto& b) {
        context__UserDetail user;
        context__ContextDetailArray* reply = nullptr;
        b.getContextList(&user, reply);
      });
    },
    [] {
      onBinding<WorkspaceWSSoapBinding>([](auto& b) {
        workspace__UserDetail user;
        workspace__WorkspaceDetailArray* reply = nullptr;
        b.getWorkspaceList(&user, reply);
      });
    },
    [] {
      onBinding<ConversionWSSoapBinding>([](auto& b) {
        conv__UserDetail user;
        conv__ConvDetailArray* reply = nullptr;
        b.getConvDetail(&user, "InDesign", reply);
      });
    },
    [] {
      onBinding<VersionWSSoapBinding>([](auto& b) {
        version__UserDetail user;
        version__VersionObjectArray versions;
        version__VersionDetailArray* reply = nullptr;
        b.getMapping(&user, &versions, reply);
      });
    },
    [] {
      onBinding<AttributeGroupWSSoapBinding>([](auto& b) {
        attrib__UserDetail user;
        attrib__AttributeGroupDetail* reply = nullptr;
        b.getAttributeGroup(&user, "G", "DE", "Main", true, reply);
        attrib__AttributeGroupDetail* path = nullptr;
        // The lambda runs after a single queue call, so only one reply was queued for both calls.
        // This one goes through the same binding and context and starts from the state the first
        // call left there; it has a result pointer of its own.
        b.getPathToAttribute(&user, "DE", "Main", "A", path);
      });
    },
    [] {
      onBinding<AttributeGroupWSSoapBinding>([](auto& b) {
        attrib__UserDetail user;
        attrib__StringArray ids;
        attrib__AttributeList* reply = nullptr;
        b.getAttributeDetails(&user, "DE", "Main", &ids, reply);
      });
    },
    [] {
      onBinding<AttributeGroupWSSoapBinding>([](auto& b) {
        attrib__UserDetail user;
        attrib__TransformList* reply = nullptr;
        b.getTransformations(&user, "DE", "Main", "T", false, reply);
      });
    },
    [] {
      onBinding<AttributeGroupWSSoapBinding>([](auto& b) {
        attrib__UserDetail user;
        attrib__AllTransformList* reply = nullptr;
        b.getAllTransformations(&user, "DE", "Main", reply);
      });
    },
    [] {
      onBinding<ObjectTypeWSSoapBinding>([](auto& b) {
        objt__UserDetail user;
        objt__StringList types;
        objt__ObjectUserTypeIconArray* reply = nullptr;
        b.getObjectUserTypeIcon(&user, &types, true, reply);
      });
    },
    [] {
      onBinding<ObjectTypeWSSoapBinding>([](auto& b) {
        objt__UserDetail user;
        objt__UserTypeDetail* reply = nullptr;
        b.getUserTypeDetail(&user, "DE", "Main", "U", reply);
      });
    },
    [] {
      onBinding<ReferenceTypeWSSoapBinding>([](auto& b) {
        refType__UserDetail user;
        refType__ReferenceTypeDetailList* reply = nullptr;
        b.getProductReferenceTypeDetailList(&user, "DE", reply);
      });
    },
    [] {
      onBinding<TableTypeWSSoapBinding>([](auto& b) {
        tableType__UserDetail user;
        tableType__TableTypeDetailArray* reply = nullptr;
        b.getList(&user, "P", "DE", "Main", reply);
      });
    },
    [] {
      onBinding<WfmWSSoapBinding>([](auto& b) {
        wfm__UserDetail user;
        wfm__TaskInfoArray* reply = nullptr;
        b.getTaskList(&user, "V", reply);
      });
    },
    [] {
      onBinding<WfmWSSoapBinding>([](auto& b) {
        wfm__UserDetail user;
        wfm__TaskInfoStatus* reply = nullptr;
        b.lockTask(&user, "T", reply);
      });
    },
    [] {
      onBinding<ObjectWriteWSBinding>([](auto& b) {
        objw__UserDetail user;
        objw__ObjectWriteDetail detail;
        objw__ObjectWriteDetail* reply = nullptr;
        // The reply pointer starts out null, so it is converted only once the call reports
        // SOAP_OK.
        if (b.write(&user, &detail, reply) == SOAP_OK) ObjWriteDetailReplyConversion::convert(reply);
      });
    },
    [] {
      onBinding<ObjectWriteWSBinding>([](auto& b) {
        objw__UserDetail user;
        objw__ObjectWriteDetail detail;
        objw__ObjectWriteDetail* reply = nullptr;
        if (b.preDocumentWrite(&user, &detail, "U", reply) == SOAP_OK) ObjWriteDetailReplyConversion::convert(reply);
      });
    },
    [] {
      onBinding<ObjectWriteWSBinding>([](auto& b) {
        objw__UserDetail user;
        objw__ObjectWriteDetail detail;
        // This operation answers with a plain string, not a write detail, so there is nothing to
        // pass to the conversion.
        std::string* reply = nullptr;
        b.documentWrite(&user, &detail, reply);
      });
    },
    [] {
      onBinding<ObjectRetrievalWSBinding>([](auto& b) {
        obj__UserDetail user;
        obj__MountRequest mount;
        obj__MountResponse* reply = nullptr;
        b.getMountSettings(&user, &mount, nullptr, reply);
      });
    },
    [] {
      onBinding<ObjectRetrievalWSBinding>([](auto& b) {
        obj__UserDetail user;
        obj__PagePlanStateList plans;
        obj__GetPlanStateResponse* reply = nullptr;
        b.checkPlansForPublication(&user, "PUB", &plans, reply);
      });
    },
    [] {
      onBinding<ObjectRetrievalWSBinding>([](auto& b) {
        obj__UserDetail user;
        obj__PagePlanStateList plans;
        obj__GetPlanStateResponse* reply = nullptr;
        b.getPlanState(&user, "D", "S", &plans, reply);
      });
    },
};

// Through the object retrieval service and the catalogue services and their
// conversions, their calls made to the connection's server; the caches are
// dropped after each input.
const Operation kServiceOperations[] = {
    [] { dtpObjectRetrievalInterface::getInstance().getObjectDetailList({request()}); },
    [] { dtpObjectRetrievalInterface::getInstance().getPathsToObject(request()); },
    [] {
      dtpSearchParameters parameters;
      parameters.searchString = L"s";
      parameters.searchTypes = {1, 2};
      dtpObjectRetrievalInterface::getInstance().search(parameters);
    },
    [] {
      dtpTypeAheadRequest typeAhead;
      typeAhead.searchString = L"s";
      dtpObjectRetrievalInterface::getInstance().typeAheadSearch(typeAhead);
    },
    [] { dtpObjectRetrievalInterface::getInstance().getNodeFilters(); },
    [] {
      dtpTableMount::Request mount(L"", false, false, 200, 300, 280);
      // The sizes always describe two columns and two rows, whatever the reply says about the
      // table.
      mount.colWidths = {50, 50};
      mount.rowHeights = {12, 12};
      dtpObjectRetrievalInterface::getInstance().tableMounted(request(), mount);
    },
    [] {
      dtpMount::Request mount;
      mount.object = dtpZOLTObjectRef(L"P-1", L"Product");
      dtpObjectRetrievalInterface::getInstance().getMountSettings(mount, {}, false);
    },
    [] {
      dtpPagePlanState plan;
      plan.pageNumber = 1;
      plan.planID = L"PP-1";
      dtpObjectRetrievalInterface::getInstance().getPagePlanState(dtpZOLTObjectRef(L"S", L"PublicationSection"), L"D",
                                                                  {plan});
    },
    [] {
      dtpObjectRetrievalInterface::getInstance().checkPlansForPublication(dtpZOLTObjectRef(L"PUB", L"Publication"),
                                                                          {L"PP-1", L"PP-2"});
    },
    [] {
      dtpAttributeGroupInterface::getInstance().getAttributeGroupDetail(dtpDB_ID(L"G"), dtpContextID(L"DE"),
                                                                        dtpWorkspaceID(L"Main"), true);
    },
    [] {
      auto& groups = dtpAttributeGroupInterface::getInstance();
      groups.cacheAttributeNames(dtpContextID(L"DE"), dtpWorkspaceID(L"Main"), {dtpAttribID(L"A"), dtpAttribID(L"B")});
    },
    [] {
      dtpAttributeGroupInterface::getInstance().getTransformations(dtpContextID(L"DE"), dtpWorkspaceID(L"Main"), L"T",
                                                                   true);
    },
    [] {
      dtpAttribID attribute(L"A", 0, dtpDB_ID(L"T"));
      dtpAttributeGroupInterface::getInstance().isTransformValid(dtpContextID(L"DE"), dtpWorkspaceID(L"Main"),
                                                                 attribute);
    },
    [] { dtpReferenceTypeInterface::getInstance().getAssetReferenceTypeList(dtpContextID(L"DE")); },
    [] { dtpTaskInterface::getInstance().getTaskList(L"V"); },
    [] { dtpTaskInterface::getInstance().releaseTask(dtpTaskInfo::ID(L"T"), false, {{L"v", 1, L"x", L"", 68}}, L""); },
    [] { dtpObjectTypeInterface::getInstance().getObjectTypeList({L"U"}, true); },
    [] {
      dtpObjectTypeInterface::getInstance().getUserTypeDetail(dtpContextID(L"DE"), dtpWorkspaceID(L"Main"),
                                                              dtpUserTypeDetail::ID(L"U"));
    },
    [] { dtpTableTypeInterface::getInstance().getTableTypeList(dtpContextID(L"DE"), dtpWorkspaceID(L"Main"), L"P"); },
};

// Only the URL differs between callers. It is widened from UTF-8 for the constructor, and the
// connection is returned as a unique_ptr, which the callers hand on to setConnection.
std::unique_ptr<dtpDBConnection> connectionTo(const std::string& url) {
  return std::make_unique<dtpDBConnection>(dtpZOLTStringUtils::fromUTF8(url), L"user", "secret", L"", 0, L"", "");
}

// A raw reply is answered with its status, its own headers (a compressed
// body stays compressed) and its body; the server gives length, type and
// connection itself. Without a head it is all body.
void queue(LoopbackHttpServer& server) {
  // For a body-only input the search is skipped, and npos then means the same as a raw reply
  // without a blank line: the whole input is sent as the body with status 200.
  const std::size_t headEnd = gRaw ? gReply.find("\r\n\r\n") : std::string::npos;
  if (headEnd == std::string::npos) {
    server.reply(200, gReply);
    return;
  }
  // The blank line is cut off, so the last header line has no line end of its own; the loop below
  // takes npos as the end of that line.
  const std::string head = gReply.substr(0, headEnd);
  std::size_t lineEnd = head.find("\r\n");
  const std::string statusLine = head.substr(0, lineEnd);
  const std::size_t space = statusLine.find(' ');
  // The number after the first space is the status: "HTTP/1.1 404 Not Found" has its space at 8,
  // and strtol reads 404 and stops at the next space. Without a space, or without digits after it,
  // the result is 0, which the range check at the end turns into 200.
  const long status = space == std::string::npos ? 0 : std::strtol(statusLine.c_str() + space + 1, nullptr, 10);
  std::string headers;
  // Each pass takes the line after the last line end found. For "HTTP/1.1 200 OK\r\nA: b" lineEnd
  // is 15 and start 17; no further line end is found, so the line is "A: b" and the loop stops. A
  // line end found in head lies wholly inside it, so start is at most head.size(), which substr
  // accepts.
  while (lineEnd != std::string::npos) {
    const std::size_t start = lineEnd + 2;
    lineEnd = head.find("\r\n", start);
    const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
    // A line without a colon counts as all name and is passed on unchanged. The names are compared
    // without regard to case, as HTTP header names are.
    const std::string name = line.substr(0, line.find(':'));
    if (strcasecmp(name.c_str(), "Content-Length") != 0 && strcasecmp(name.c_str(), "Content-Type") != 0 &&
        strcasecmp(name.c_str(), "Connection") != 0)
      headers += line + "\r\n";
  }
  // The 4 skips the "\r\n\r\n" after the head; the body may be empty. A status outside 100 to 999,
  // including an overflowed one, becomes 200.
  server.reply(status >= 100 && status <= 999 ? static_cast<int>(status) : 200, gReply.substr(headEnd + 4),
               headers);
}

// A server of its own for each input answers every call the operation makes
// (asset downloads included) with the reply, and nothing is left queued for
// the next input.
void onServer(Operation operation) {
  LoopbackHttpServer server;
  // Without a server the operation would test nothing, so this stops the run instead of passing
  // the input over.
  if (!server.start()) std::abort();
  constexpr int kCalls = 4;
  // The same reply is queued four times, because one operation may call the server more than once.
  for (int n = 0; n < kCalls; ++n) queue(server);
  dtpDBInterface::getInstance().setConnection(connectionTo(server.url()));
  operation();
  // The connection is replaced while the server still exists; the server goes at the end of this
  // function, and the shared interface must not keep its URL.
  dtpDBInterface::getInstance().setConnection(connectionTo("http://127.0.0.1:9"));
}

void setUpService() {
  // The fuzzer calls the entry point many times in one process, but these settings are
  // process-wide and need making only once.
  static bool done = false;
  if (done) return;
  done = true;
  // The reply length bound lowered to just above the largest seed, and the
  // work bound with it, so that an input over them stays small and quick.
  zoltSoapSetReplyBoundsForTesting(96 * 1024, 128, std::uint64_t{1} << 22);
  // Between inputs nobody listens there.
  dtpDBInterface::getInstance().setConnection(connectionTo("http://127.0.0.1:9"));
  // Read, changed in one field and stored back, so that the other preferences keep their values.
  dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  preferences.MSR = 0;
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An empty input has no byte to choose an operation with.
  if (size < 1) return 0;
  zfuzz::environment();
  setUpService();
  constexpr std::size_t wired = sizeof kOperations / sizeof kOperations[0];
  // Both counts come from the tables, so a new entry is picked up without a change here. With 22
  // binding and 19 service operations, count is 41.
  constexpr std::size_t count = wired + sizeof kServiceOperations / sizeof kServiceOperations[0];
  gRaw = (data[0] & 0x80) != 0;
  gReply = zfuzz::bytes(data + 1, size - 1);
  // The high bit is masked off first, as it only chooses the raw form. For example 0x96 gives a
  // raw reply and 0x16, which is 22, the first service operation; 0x7F is 127, and 127 % 41 is 4,
  // the getConvDetail entry.
  const std::size_t operation = (data[0] & 0x7F) % count;
  if (operation < wired)
    kOperations[operation]();
  else
    onServer(kServiceOperations[operation - wired]);
  // Results kept from this input could otherwise answer a later input's request without a call,
  // and its reply would go unread.
  dtpObjectRetrievalInterface::getInstance().clearCache(false);
  dtpAttributeGroupInterface::resetForTesting();
  dtpReferenceTypeInterface::resetForTesting();
  dtpObjectTypeInterface::resetForTesting();
  zfuzz::endInput();
  return 0;
}
