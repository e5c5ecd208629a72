// AuthenticationWS (prefix auth): log-on and single server settings.

//gsoap auth service method-action: authenticate ""
//gsoap auth service method-action: getConfigSetting ""

class auth__UserDetail
{ public:
    std::string *password 0;
    std::string *userName 0;
    struct soap *soap;
};

class auth__ConfigValue
{ public:
    std::string name 1;
    std::string value 1;
    struct soap *soap;
};

class auth__AuthReply
{ public:
    std::string status 1;
    std::string version 1;
    std::string build 1;
    std::string defaultAssetPath 1;
    std::vector<auth__ConfigValue *> configValues 0;
    struct soap *soap;
};

class auth__GetConfigResponse
{ public:
    std::string status 1;
    std::string value 1;
    struct soap *soap;
};

int auth__authenticate(auth__UserDetail *in0, auth__AuthReply *&_result);

int auth__getConfigSetting(auth__UserDetail *userDetail, std::string configName, auth__GetConfigResponse *&_result);
