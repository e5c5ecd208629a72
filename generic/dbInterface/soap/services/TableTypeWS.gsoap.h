// TableTypeWS (prefix tableType): table types under a parent.

//gsoap tableType service method-action: getList ""

class tableType__UserDetail
{ public:
    std::string *password 0;
    std::string *userName 0;
    struct soap *soap;
};

class tableType__TableTypeDetail
{ public:
    std::string id 1;
    std::string name 1;
    bool isGroup 1;
    struct soap *soap;
};

class tableType__TableTypeDetailArray
{ public:
    std::vector<tableType__TableTypeDetail *> value 0;
    std::string status 1;
    struct soap *soap;
};

int tableType__getList(tableType__UserDetail *userDetail, std::string parentID, std::string contextID,
                       std::string workspaceID, tableType__TableTypeDetailArray *&_result);
