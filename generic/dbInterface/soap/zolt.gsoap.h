// The service contract of all twelve ZOLT web services, compiled by soapcpp2
// in one run: type numbers are unique across services and every context reads
// every service's types. The namespace table follows the order below.
//
// Conventions of every service file:
// - SOAP 1.1, RPC style, literal parts, unqualified part and member elements;
// - each operation has an empty SOAPAction (method-action "");
// - the single response part is named "_result": a leading underscore makes
//   the generated reader take the first child of the response element,
//   whatever its name;
// - part names with a position suffix are spelled "_USCORE" + digit, which
//   soapcpp2 writes as "_" + digit (a plain underscore would become "-");
// - required nillable pointers are declared "nullptr 1" (written as
//   xsi:nil="true" when absent), optional ones "0" (left out when absent).

//gsoap attrib service name: AttributeGroupWS
//gsoap attrib service style: rpc
//gsoap attrib service encoding: literal
//gsoap attrib service namespace: urn:AttributeGroupWS
//gsoap attrib service location: http://serverip:80/IntegrationAPI/AttributeGroupWS
//gsoap attrib schema namespace: urn:AttributeGroupWS
//gsoap attrib schema elementForm: unqualified
//gsoap attrib schema attributeForm: unqualified

//gsoap auth service name: AuthenticationWS
//gsoap auth service style: rpc
//gsoap auth service encoding: literal
//gsoap auth service namespace: urn:AuthenticationWS
//gsoap auth service location: http://serverip:80/IntegrationAPI/AuthenticationWS
//gsoap auth schema namespace: urn:AuthenticationWS
//gsoap auth schema elementForm: unqualified
//gsoap auth schema attributeForm: unqualified

//gsoap context service name: ContextWS
//gsoap context service style: rpc
//gsoap context service encoding: literal
//gsoap context service namespace: urn:ContextWS
//gsoap context service location: http://serverip:80/IntegrationAPI/ContextWS
//gsoap context schema namespace: urn:ContextWS
//gsoap context schema elementForm: unqualified
//gsoap context schema attributeForm: unqualified

//gsoap conv service name: ConvWS
//gsoap conv service style: rpc
//gsoap conv service encoding: literal
//gsoap conv service namespace: urn:ConvWS
//gsoap conv service location: http://serverip:80/IntegrationAPI/ConvWS
//gsoap conv schema namespace: urn:ConvWS
//gsoap conv schema elementForm: unqualified
//gsoap conv schema attributeForm: unqualified

//gsoap obj service name: ObjectRetrievalWS
//gsoap obj service style: rpc
//gsoap obj service encoding: literal
//gsoap obj service namespace: urn:ObjectRetrievalWS
//gsoap obj service location: http://serverip:80/IntegrationAPI/ObjectRetrievalWS
//gsoap obj schema namespace: urn:ObjectRetrievalWS
//gsoap obj schema elementForm: unqualified
//gsoap obj schema attributeForm: unqualified

//gsoap objt service name: ObjectTypeWS
//gsoap objt service style: rpc
//gsoap objt service encoding: literal
//gsoap objt service namespace: urn:ObjectTypeWS
//gsoap objt service location: http://serverip:80/IntegrationAPI/ObjectTypeWS
//gsoap objt schema namespace: urn:ObjectTypeWS
//gsoap objt schema elementForm: unqualified
//gsoap objt schema attributeForm: unqualified

//gsoap objw service name: ObjectWriteWS
//gsoap objw service style: rpc
//gsoap objw service encoding: literal
//gsoap objw service namespace: urn:ObjectWriteWS
//gsoap objw service location: http://serverip:80/IntegrationAPI/ObjectWriteWS
//gsoap objw schema namespace: urn:ObjectWriteWS
//gsoap objw schema elementForm: unqualified
//gsoap objw schema attributeForm: unqualified

//gsoap refType service name: ReferenceTypeWS
//gsoap refType service style: rpc
//gsoap refType service encoding: literal
//gsoap refType service namespace: urn:ReferenceTypeWS
//gsoap refType service location: http://serverip:80/IntegrationAPI/ReferenceTypeWS
//gsoap refType schema namespace: urn:ReferenceTypeWS
//gsoap refType schema elementForm: unqualified
//gsoap refType schema attributeForm: unqualified

//gsoap tableType service name: TableTypeWS
//gsoap tableType service style: rpc
//gsoap tableType service encoding: literal
//gsoap tableType service namespace: urn:TableTypeWS
//gsoap tableType service location: http://serverip:80/IntegrationAPI/TableTypeWS
//gsoap tableType schema namespace: urn:TableTypeWS
//gsoap tableType schema elementForm: unqualified
//gsoap tableType schema attributeForm: unqualified

//gsoap version service name: VersionWS
//gsoap version service style: rpc
//gsoap version service encoding: literal
//gsoap version service namespace: urn:VersionWS
//gsoap version service location: http://serverip:80/IntegrationAPI/VersionWS
//gsoap version schema namespace: urn:VersionWS
//gsoap version schema elementForm: unqualified
//gsoap version schema attributeForm: unqualified

//gsoap wfm service name: WfmWS
//gsoap wfm service style: rpc
//gsoap wfm service encoding: literal
//gsoap wfm service namespace: urn:WfmWS
//gsoap wfm service location: http://serverip:80/IntegrationAPI/WfmWS
//gsoap wfm schema namespace: urn:WfmWS
//gsoap wfm schema elementForm: unqualified
//gsoap wfm schema attributeForm: unqualified

//gsoap workspace service name: WorkspaceWS
//gsoap workspace service style: rpc
//gsoap workspace service encoding: literal
//gsoap workspace service namespace: urn:WorkspaceWS
//gsoap workspace service location: http://serverip:80/IntegrationAPI/WorkspaceWS
//gsoap workspace schema namespace: urn:WorkspaceWS
//gsoap workspace schema elementForm: unqualified
//gsoap workspace schema attributeForm: unqualified

#import "stlvector.h"

// xsd:base64Binary, shared by every service: decoded bytes in the context.
class xsd__base64Binary
{ public:
    unsigned char *__ptr;
    int __size;
    char *id;
    char *type;
    char *options;
};

#import "services/AttributeGroupWS.gsoap.h"

#import "services/AuthenticationWS.gsoap.h"

#import "services/ContextWS.gsoap.h"

#import "services/ConvWS.gsoap.h"

#import "services/ObjectRetrievalWS.gsoap.h"

#import "services/ObjectTypeWS.gsoap.h"

#import "services/ObjectWriteWS.gsoap.h"

#import "services/ReferenceTypeWS.gsoap.h"

#import "services/TableTypeWS.gsoap.h"

#import "services/VersionWS.gsoap.h"

#import "services/WfmWS.gsoap.h"

#import "services/WorkspaceWS.gsoap.h"
