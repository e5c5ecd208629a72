// WorkspaceWS (prefix workspace): the list of workspaces.

//gsoap workspace service method-action: getWorkspaceList ""

class workspace__UserDetail
{ public:
    std::string *password 0;
    std::string *userName 0;
    struct soap *soap;
};

class workspace__WorkspaceDetail
{ public:
    std::string workspaceID 1;
    std::string name 1;
    std::string status 1;
    @bool terminated 1;
    struct soap *soap;
};

class workspace__WorkspaceDetailArray
{ public:
    std::vector<workspace__WorkspaceDetail *> value 0;
    struct soap *soap;
};

int workspace__getWorkspaceList(workspace__UserDetail *in0, workspace__WorkspaceDetailArray *&_result);
