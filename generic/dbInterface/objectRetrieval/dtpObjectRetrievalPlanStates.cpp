// Whether the planned pages of a document or a publication still match their
// plans (obj:getPlanState, obj:checkPlansForPublication).
#include <string>

#include "ObjectRetrievalWSBinding.h"
#include "PagePlanStateSoapDataAdaptor.h"
#include "SoapCallRetry.h"
#include "dtpDBInterface.h"
#include "dtpLogFunctions.h"
#include "dtpObjUserDetailHolder.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpObjectRetrievalLog.h"
#include "dtpZOLTStringUtils.h"

namespace {
using Utils = dtpZOLTStringUtils;

// A plan is fine to the server when it answers 1 and its own when 3; anything
// else, or no state, is bad. The reply's own status is not used.
dtpPagePlanState convertPlanState(const obj__PagePlanState* item) {
  dtpPagePlanState state;
  // A null entry becomes a default state, without the OK status set below, and still takes its
  // place in the result.
  if (!item) return state;
  // Every entry that is present is marked OK, whatever the verdict on its plan; the verdict is
  // carried by state alone.
  state.status = dtpDBInterface::getStatusOK();
  state.pageNumber = item->pageNumber;
  state.planID = Utils::fromUTF8Ptr(item->planID);
  state.planPath = Utils::fromUTF8Ptr(item->planPath);
  // For example, 1 gives kStateOK, 3 gives kStateServer and 2 gives kStateBad. An absent state
  // leaves the default of dtpPagePlanState.
  if (item->state)
    state.state = *item->state == 1   ? dtpPagePlanState::kStateOK
                  : *item->state == 3 ? dtpPagePlanState::kStateServer
                                      : dtpPagePlanState::kStateBad;
  return state;
}

// The plan list points at the holder's copies; both live for the call.
template <class Call>
std::vector<dtpPagePlanState> runPlanStateCall(const char* method, const std::wstring& info,
                                               const std::vector<dtpPagePlanState>& states, Call call,
                                               SoapCallLine where = SoapCallLine::current()) {
  // Both public methods run through here and differ only in the operation their lambda calls. The
  // result stays empty when no reply is converted.
  std::vector<dtpPagePlanState> result;
  PagePlanStateArrayHolder holder(states);
  obj__PagePlanStateList planList;
  obj__GetPlanStateResponse* reply = nullptr;
  dtpRunObjectRetrievalCall(
      method, info,
      [&](ObjectRetrievalWSBinding& binding, obj__UserDetail* user) {
        // The list is filled on the first run only; filling it again would send each plan twice.
        if (planList.elements.empty())
          for (auto& item : holder.getSoapArray()) planList.elements.push_back(&item);
        // A pointer left from an earlier run must not be read as the reply to this one.
        reply = nullptr;
        return call(binding, user, &planList, reply);
      },
      [&] {
        // The caller sees the same empty list for a missing reply as for a reply without elements.
        if (!reply) return;
        result.reserve(reply->elements.size());
        // The order of the reply is kept, with one state per element, null ones included.
        for (const obj__PagePlanState* item : reply->elements) result.push_back(convertPlanState(item));
      },
      where);
  return result;
}
}  // namespace

std::vector<dtpPagePlanState> dtpObjectRetrievalInterface::getPagePlanState(
    const dtpZOLTObjectRef& section, const std::wstring& documentID, const std::vector<dtpPagePlanState>& planStates) {
  // The method name passed here is the one used in reports, while the SOAP operation is
  // getPlanState. The section serves both as the logged info and, by its object ID, as an
  // argument.
  return runPlanStateCall("getPagePlanState", section.toString(), planStates,
                          [&](ObjectRetrievalWSBinding& binding, obj__UserDetail* user,
                              obj__PagePlanStateList* planList, obj__GetPlanStateResponse*& reply) {
                            return binding.getPlanState(user, Utils::toUTF8(documentID),
                                                        Utils::toUTF8(section.objectID), planList, reply);
                          });
}

std::vector<dtpPagePlanState> dtpObjectRetrievalInterface::checkPlansForPublication(
    const dtpZOLTObjectRef& publication, const std::vector<std::wstring>& planIDs) {
  // The shared call takes plan states, so each ID is wrapped in one that has only planID set. Two
  // IDs give two states in the same order, and duplicates are kept.
  std::vector<dtpPagePlanState> plans(planIDs.size());
  for (std::size_t i = 0; i < planIDs.size(); ++i) plans[i].planID = planIDs[i];
  return runPlanStateCall("checkPlansForPublication", publication.toString(), plans,
                          [&](ObjectRetrievalWSBinding& binding, obj__UserDetail* user,
                              obj__PagePlanStateList* planList, obj__GetPlanStateResponse*& reply) {
                            return binding.checkPlansForPublication(user, Utils::toUTF8(publication.objectID),
                                                                    planList, reply);
                          });
}
