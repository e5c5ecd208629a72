#pragma once
// The plan a variant dialog works on is the planned page the user selected in
// the publication view: a tree holding the plan as its one planned page, shown
// in the panel, with that page's row selected.

#include <string>

#include "generic/uiModels/dtpPublicationTreeModel.h"
#include "indesign/uiCode/publication/inZOLTPublicationViewIDs.h"
#include "ui/Driver.h"

inline std::string selectPlanInPublicationView(const dtpObjectDetail& plan) {
  using zhost::ui::Step;
  using zhost::ui::Target;
  namespace pv = inZOLTPublicationViewIDs;
  dtpPublicationTreeModel::resetForTesting();
  dtpPublicationTreeModel& model = dtpPublicationTreeModel::getInstance();
  model.setRootNode(1);
  model.getNode(model.rootPath).childrenLoaded = true;
  dtpPublicationTreeNode page(plan.objectRef, plan.name, L"", dtpPublicationTreeNode::kPlannedPage, plan, 0);
  page.objectDetail = plan;
  page.detailLoaded = true;
  model.storeNode(dtpIntPath::getChild(model.rootPath, 0), page);
  const Target panel = Target::panel(int32(pv::kPanelWidgetID));
  std::string failure = zhost::ui::Driver::run(Step::custom("show panel", panel, 0, ""));
  if (failure.empty())
    failure = zhost::ui::Driver::run(Step::custom("select tree rows", panel, pv::kTreeWidgetID, "", 0));
  return failure;
}
