// VersionWS (prefix version): layer mappings of versions. Credentials travel
// as attributes here.

//gsoap version service method-action: getMapping ""

class version__UserDetail
{ public:
    @std::string *password 0;
    @std::string *userName 0;
    struct soap *soap;
};

class version__VersionObjectArray
{ public:
    std::vector<std::string> versionObjectID 0;
    struct soap *soap;
};

// The owner triple repeats the kinds of key that the listing detail carries for itself, so a
// mapping can name an owner other than the version it is listed under.
class version__LayerMapping
{ public:
    std::string templateLayer 1;
    std::string documentLayer 1;
    std::string ownerVersionID 1;
    std::string ownerContextID 1;
    std::string ownerWorkspaceID 1;
    struct soap *soap;
};

class version__VersionDetail
{ public:
    std::string versionID 1;
    std::string contextID 1;
    std::string workspaceID 1;
    std::vector<version__LayerMapping *> mappingList 0;
    struct soap *soap;
};

class version__VersionDetailArray
{ public:
    std::vector<version__VersionDetail *> value 0;
    std::string status 1;
    struct soap *soap;
};

// The int is the gSOAP status, SOAP_OK on success. Test it before reading _result, whose objects
// belong to the soap context and go with soap_destroy.
int version__getMapping(version__UserDetail *userDetail, version__VersionObjectArray *versionObjectArray,
                        version__VersionDetailArray *&_result);
