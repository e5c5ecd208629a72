// ReferenceTypeWS (prefix refType): reference types of a context, in four kinds.
// Credentials travel as attributes here.

//gsoap refType service method-action: getAssetReferenceTypeDetailList ""
//gsoap refType service method-action: getProductReferenceTypeDetailList ""
//gsoap refType service method-action: getClassificationReferenceTypeDetailList ""
//gsoap refType service method-action: getEntityReferenceTypeDetailList ""

class refType__UserDetail
{ public:
    @std::string *password 0;
    @std::string *userName 0;
    struct soap *soap;
};

class refType__ReferenceTypeDetail
{ public:
    std::string id 1;
    std::string name 1;
    struct soap *soap;
};

class refType__ReferenceTypeDetailList
{ public:
    std::vector<refType__ReferenceTypeDetail *> referenceTypeDetails 0;
    struct soap *soap;
};

// Declared by the service; no operation uses it.
class refType__DisplayContext
{ public:
    @std::string displayContextID 1;
    struct soap *soap;
};

int refType__getAssetReferenceTypeDetailList(refType__UserDetail *userDetail, std::string displayContext,
                                             refType__ReferenceTypeDetailList *&_result);

int refType__getProductReferenceTypeDetailList(refType__UserDetail *userDetail, std::string displayContext,
                                               refType__ReferenceTypeDetailList *&_result);

int refType__getClassificationReferenceTypeDetailList(refType__UserDetail *userDetail, std::string displayContext,
                                                      refType__ReferenceTypeDetailList *&_result);

int refType__getEntityReferenceTypeDetailList(refType__UserDetail *userDetail, std::string displayContext,
                                              refType__ReferenceTypeDetailList *&_result);
