// The response element of each ObjectRetrievalWS operation: its name, the
// result read by position, faults, and a binding without a context.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "ObjectRetrievalWSBinding.h"
#include "SoapNamespaces.h"
#include "SoapWire.h"

namespace {

// Runs nine SOAP operations through one generic path and checks how the binding interprets the
// response element and its first child. A test builds a reply with resultChild and response, hands
// it to SoapWire, then lets call invoke the operation and statusOf dig a marker text out of the
// typed result. The result travels as an untyped pointer, so the same Op value has to steer
// building, calling and reading. Fault replies follow the same route but are written out in full,
// and they are judged by the returned status and by the fault text held in the soap context.
enum class Op {
  getObjectList,
  getPathsToObject,
  search,
  getMountSettings,
  tableMount,
  checkPlansForPublication,
  getPlanState,
  getNodeFilters,
  typeAheadSearch
};

// The parameterised suite iterates over this list, not over the enum, so a new enumerator gets no
// tests until it is entered here as well.
const std::vector<Op> kAllOps = {Op::getObjectList,  Op::getPathsToObject,         Op::search,
                                 Op::getMountSettings, Op::tableMount,             Op::checkPlansForPublication,
                                 Op::getPlanState,   Op::getNodeFilters,           Op::typeAheadSearch};

// The text serves twice: as the local name of the response element, before "Response" is appended,
// and as the suffix of the generated test name. It must therefore match the wire name exactly and
// stay unique, non-empty and alphanumeric, as GoogleTest requires.
const char* nameOf(Op op) {
  switch (op) {
    case Op::getObjectList: return "getObjectList";
    case Op::getPathsToObject: return "getPathsToObject";
    case Op::search: return "search";
    case Op::getMountSettings: return "getMountSettings";
    case Op::tableMount: return "tableMount";
    case Op::checkPlansForPublication: return "checkPlansForPublication";
    case Op::getPlanState: return "getPlanState";
    case Op::getNodeFilters: return "getNodeFilters";
    case Op::typeAheadSearch: return "typeAheadSearch";
  }
  return "";
}

// The pointer has lost its type. Only the Op that produced it tells which cast is right, so an
// Outcome must be read with that same Op.
struct Outcome {
  int status;
  const void* result;  // the operation's result, or null
};

// Calls one operation with credentials only; the result pointer starts dirty
// so that a stub that forgets to clear it shows.
Outcome call(ObjectRetrievalWSBinding& b, Op op) {
  obj__UserDetail user;
  // Points the result at the address of the pointer variable itself, which is a non-null value of
  // the right pointer type. A test that expects null then fails if the operation leaves the
  // argument untouched. The generic parameter lets one lambda serve all the result types.
  auto dirty = [](auto*& p) { p = reinterpret_cast<std::remove_reference_t<decltype(p)>>(&p); };
  switch (op) {
    case Op::getObjectList: {
      obj__ObjectDetailArray* r;
      dirty(r);
      int rc = b.getObjectList(&user, nullptr, nullptr, r);
      return {rc, r};
    }
    case Op::getPathsToObject: {
      obj__ObjectPathArray* r;
      dirty(r);
      int rc = b.getPathsToObject(&user, nullptr, r);
      return {rc, r};
    }
    case Op::search: {
      obj__SearchResult* r;
      dirty(r);
      int rc = b.search(&user, nullptr, r);
      return {rc, r};
    }
    case Op::getMountSettings: {
      obj__MountResponse* r;
      dirty(r);
      int rc = b.getMountSettings(&user, nullptr, nullptr, r);
      return {rc, r};
    }
    case Op::tableMount: {
      obj__TableMountedResponse* r;
      dirty(r);
      int rc = b.tableMount(&user, nullptr, nullptr, r);
      return {rc, r};
    }
    case Op::checkPlansForPublication: {
      obj__GetPlanStateResponse* r;
      dirty(r);
      int rc = b.checkPlansForPublication(&user, "P", nullptr, r);
      return {rc, r};
    }
    case Op::getPlanState: {
      obj__GetPlanStateResponse* r;
      dirty(r);
      int rc = b.getPlanState(&user, "D", "S", nullptr, r);
      return {rc, r};
    }
    case Op::getNodeFilters: {
      obj__GetNodeFiltersResponse* r;
      dirty(r);
      int rc = b.getNodeFilters(&user, r);
      return {rc, r};
    }
    case Op::typeAheadSearch: {
      obj__TypeAheadResponse* r;
      dirty(r);
      int rc = b.typeAheadSearch(&user, nullptr, r);
      return {rc, r};
    }
  }
  return {-1, nullptr};
}

// The status field every result type shares in some form, to tell which
// child was read.
std::string statusOf(Op op, const void* result) {
  // Missing pieces, such as an empty list, a null entry or an absent optional status, read as an
  // empty string, so a test reports a mismatch instead of dereferencing null. The result itself
  // must not be null.
  switch (op) {
    case Op::getObjectList: {
      auto* r = static_cast<const obj__ObjectDetailArray*>(result);
      // The object list has no status of its own, so the marker is taken from its first entry.
      return r->value.empty() || !r->value[0] ? "" : r->value[0]->status;
    }
    case Op::getPathsToObject: {
      auto* r = static_cast<const obj__ObjectPathArray*>(result);
      return r->value.empty() || !r->value[0] || !r->value[0]->status ? "" : *r->value[0]->status;
    }
    case Op::search: {
      auto* r = static_cast<const obj__SearchResult*>(result);
      return r->status ? *r->status : "";
    }
    case Op::getMountSettings: {
      auto* r = static_cast<const obj__MountResponse*>(result);
      return r->status ? *r->status : "";
    }
    case Op::tableMount: return static_cast<const obj__TableMountedResponse*>(result)->state;
    // Both plan operations return the same type and can share one cast.
    case Op::checkPlansForPublication:
    case Op::getPlanState: return static_cast<const obj__GetPlanStateResponse*>(result)->status;
    case Op::getNodeFilters: return static_cast<const obj__GetNodeFiltersResponse*>(result)->status;
    case Op::typeAheadSearch: return static_cast<const obj__TypeAheadResponse*>(result)->status;
  }
  return "";
}

// A result child whose marker text lands in the operation's status field.
std::string resultChild(Op op, const std::string& tag, const std::string& marker) {
  // Mirrors statusOf: where that function looks is where the marker is put, so the two must change
  // together. For search with tag "return" and marker "first" the child is
  // <return><status>first</status></return>, while getObjectList needs an extra value element
  // around the status.
  std::string inner;
  switch (op) {
    case Op::getObjectList:
    case Op::getPathsToObject: inner = "<value><status>" + marker + "</status></value>"; break;
    case Op::tableMount: inner = "<state>" + marker + "</state>"; break;
    default: inner = "<status>" + marker + "</status>"; break;
  }
  return "<" + tag + ">" + inner + "</" + tag + ">";
}

// The prefix is used without being declared here, so it has to be one that the envelope binds.
std::string response(Op op, const std::string& children, const std::string& prefix = "obj") {
  const std::string name = prefix + ":" + nameOf(op) + "Response";
  return SoapWire::envelope("<" + name + ">" + children + "</" + name + ">");
}

class ObjectRetrievalFraming : public ::testing::TestWithParam<Op> {
 protected:
  // The binding must be declared before the wire, because members are initialised in declaration
  // order and the wire is built from binding.soap. Destruction runs in reverse, so the wire goes
  // first.
  ObjectRetrievalWSBinding binding;
  SoapWire wire{binding.soap};
};

TEST_P(ObjectRetrievalFraming, TakesTheFirstChildWhateverItsName) {
  const Op op = GetParam();
  // The two children carry different markers, so reading "first" proves that position decides. The
  // three tags show that the child's name has no influence.
  for (const char* tag : {"result", "return", "anything"}) {
    SCOPED_TRACE(tag);
    wire.reply(response(op, resultChild(op, tag, "first") + resultChild(op, tag, "second")));
    Outcome o = call(binding, op);
    ASSERT_EQ(o.status, SOAP_OK);
    ASSERT_NE(o.result, nullptr);
    EXPECT_EQ(statusOf(op, o.result), "first");
  }
}

TEST_P(ObjectRetrievalFraming, AnswersNoResultForAnEmptyOrNilResponse) {
  const Op op = GetParam();
  // The first reply has no child at all, the second has one marked nil. Both count as a successful
  // call without a result, not as an error.
  for (const std::string& children : {std::string(), std::string("<r xsi:nil=\"true\"/>")}) {
    SCOPED_TRACE(children);
    wire.reply(response(op, children));
    Outcome o = call(binding, op);
    EXPECT_EQ(o.status, SOAP_OK);
    EXPECT_EQ(o.result, nullptr);
  }
}

TEST_P(ObjectRetrievalFraming, FailsOnAnotherOperationsResponse) {
  const Op op = GetParam();
  // The foreign response must differ from the operation under test, hence the switch for
  // getPlanState. The two plan operations are thus paired with each other, and as they share a
  // result type, the element name alone can make the call fail.
  const Op other = op == Op::getPlanState ? Op::checkPlansForPublication : Op::getPlanState;
  wire.reply(response(other, resultChild(other, "r", "x")));
  Outcome o = call(binding, op);
  EXPECT_NE(o.status, SOAP_OK);
  EXPECT_EQ(o.result, nullptr);
}

TEST_P(ObjectRetrievalFraming, MatchesTheResponseByNamespaceNotPrefix) {
  const Op op = GetParam();
  // The prefix z is bound on the response element itself, so a reader comparing the literal prefix
  // "obj" would miss it.
  const std::string name = std::string("z:") + nameOf(op) + "Response";
  wire.reply(SoapWire::envelope("<" + name + " xmlns:z=\"urn:ObjectRetrievalWS\">" + resultChild(op, "r", "ok") +
                                "</" + name + ">"));
  Outcome o = call(binding, op);
  ASSERT_EQ(o.status, SOAP_OK);
  ASSERT_NE(o.result, nullptr);
  EXPECT_EQ(statusOf(op, o.result), "ok");

  // The right local name in another service's namespace is not the response.
  wire.reply(response(op, resultChild(op, "r", "x"), "context"));
  o = call(binding, op);
  EXPECT_NE(o.status, SOAP_OK);
  EXPECT_EQ(o.result, nullptr);
}

TEST_P(ObjectRetrievalFraming, WithoutAContextAnswersOutOfMemoryAndSendsNothing) {
  ObjectRetrievalWSBinding bare;
  // Freeing the context and then clearing the pointer leaves a binding that has no context, with
  // no stale pointer for the call to use.
  zoltSoapFreeContext(bare.soap);
  bare.soap = nullptr;
  Outcome o = call(bare, GetParam());
  EXPECT_EQ(o.status, SOAP_EOM);
}

INSTANTIATE_TEST_SUITE_P(Operations, ObjectRetrievalFraming, ::testing::ValuesIn(kAllOps),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

// Holds the reply together with the status and fault text it must produce; the name also becomes
// the test name.
struct FaultCase {
  const char* name;
  std::string body;
  int status;
  const char* faultString;
};

// GoogleTest finds this through argument-dependent lookup and prints the short name instead of the
// raw object.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

std::vector<FaultCase> faultCases() {
  // Varies just the fault code; the text and the detail stay the same, so a difference in status
  // comes from the code alone.
  auto fault11 = [](const std::string& code) {
    return SoapWire::envelope("<SOAP-ENV:Fault><faultcode>" + code +
                              "</faultcode><faultstring>object locked</faultstring>"
                              "<detail><reason>by editor</reason></detail></SOAP-ENV:Fault>");
  };
  // Server and Client map to their own statuses, and another code falls back to SOAP_FAULT. The
  // SOAP 1.2 Receiver ends in the same status as the SOAP 1.1 Server. The detail test takes entry
  // 0, so a SOAP 1.1 fault has to stay first.
  return {
      {"serverFault", fault11("SOAP-ENV:Server"), SOAP_SVR_FAULT, "object locked"},
      {"clientFault", fault11("SOAP-ENV:Client"), SOAP_CLI_FAULT, "object locked"},
      {"otherFaultCode", fault11("SOAP-ENV:Whatever"), SOAP_FAULT, "object locked"},
      {"soap12ReceiverFault",
       SoapWire::envelope("<SOAP-ENV:Fault><SOAP-ENV:Code><SOAP-ENV:Value>SOAP-ENV:Receiver</SOAP-ENV:Value>"
                          "</SOAP-ENV:Code><SOAP-ENV:Reason><SOAP-ENV:Text>busy</SOAP-ENV:Text></SOAP-ENV:Reason>"
                          "</SOAP-ENV:Fault>",
                          true),
       SOAP_SVR_FAULT, "busy"},
  };
}

class ObjectRetrievalFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ObjectRetrievalFault, EndsTheCallWithTheFaultStatus) {
  const FaultCase& c = GetParam();
  ObjectRetrievalWSBinding binding;
  SoapWire wire(binding.soap);
  wire.reply(c.body, 500);
  Outcome o = call(binding, Op::getObjectList);
  EXPECT_EQ(o.status, c.status);
  EXPECT_EQ(o.result, nullptr);
  const char** text = soap_faultstring(binding.soap);
  // The function returns the address of a string slot, so both the slot and the string in it are
  // checked before the comparison reads them.
  ASSERT_TRUE(text && *text);
  EXPECT_STREQ(*text, c.faultString);
}

INSTANTIATE_TEST_SUITE_P(Faults, ObjectRetrievalFault, ::testing::ValuesIn(faultCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ObjectRetrievalFaultDetail, KeepsTheDetailOfASoap11Fault) {
  ObjectRetrievalWSBinding binding;
  SoapWire wire(binding.soap);
  wire.reply(faultCases()[0].body, 500);
  call(binding, Op::search);
  const char** detail = soap_faultdetail(binding.soap);
  ASSERT_TRUE(detail && *detail);
  // Looks for the inner text alone, which leaves open how the surrounding markup is kept in the
  // detail.
  EXPECT_NE(std::string(*detail).find("by editor"), std::string::npos);
}

}  // namespace
