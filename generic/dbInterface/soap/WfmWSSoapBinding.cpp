/*
 * Lists, locks and releases tasks. The three calls share one context, so the error kept there is
 * that of the latest call, and their results go when the binding is destroyed.
 */
#include "WfmWSSoapBinding.h"

#include "SoapNamespaces.h"

WfmWSSoapBinding::WfmWSSoapBinding()
    : soap(zoltSoapNewContext()), endpoint("http://serverip:80/IntegrationAPI/WfmWS") {}

// Needs no null test of its own: without a context the free function returns at once.
WfmWSSoapBinding::~WfmWSSoapBinding() { zoltSoapFreeContext(soap); }

int WfmWSSoapBinding::getTaskList(wfm__UserDetail* userDetail, std::string versionID, wfm__TaskInfoArray*& result) {
  if (!soap) return SOAP_EOM;
  return soap_call_wfm__getTaskList(soap, endpoint, nullptr, userDetail, versionID, result);
}

int WfmWSSoapBinding::lockTask(wfm__UserDetail* userDetail, std::string taskID, wfm__TaskInfoStatus*& result) {
  if (!soap) return SOAP_EOM;
  return soap_call_wfm__lockTask(soap, endpoint, nullptr, userDetail, taskID, result);
}

int WfmWSSoapBinding::releaseTask(wfm__UserDetail* userDetail, std::string taskID, bool isCancel, wfm__VariableArray* variables, wfm__TaskInfoStatus*& result) {
  if (!soap) return SOAP_EOM;
  return soap_call_wfm__releaseTask(soap, endpoint, nullptr, userDetail, taskID, isCancel, variables, result);
}
