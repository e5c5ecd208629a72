/*
 * Requests the table type list through a context that the constructor obtains and the destructor
 * releases, so a result has to be read or copied before the binding goes away.
 */
#include "TableTypeWSSoapBinding.h"

#include "SoapNamespaces.h"

TableTypeWSSoapBinding::TableTypeWSSoapBinding()
    : soap(zoltSoapNewContext()), endpoint("http://serverip:80/IntegrationAPI/TableTypeWS") {}

TableTypeWSSoapBinding::~TableTypeWSSoapBinding() { zoltSoapFreeContext(soap); }

int TableTypeWSSoapBinding::getList(tableType__UserDetail* userDetail, std::string parentID, std::string contextID, std::string workspaceID, tableType__TableTypeDetailArray*& result) {
  if (!soap) return SOAP_EOM;
  return soap_call_tableType__getList(soap, endpoint, nullptr, userDetail, parentID, contextID, workspaceID, result);
}
