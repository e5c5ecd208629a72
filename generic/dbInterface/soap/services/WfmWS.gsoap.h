// WfmWS (prefix wfm): workflow tasks.

//gsoap wfm service method-action: getTaskList ""
//gsoap wfm service method-action: lockTask ""
//gsoap wfm service method-action: releaseTask ""

class wfm__UserDetail
{ public:
    std::string *password 0;
    std::string *userName 0;
    struct soap *soap;
};

class wfm__Date
{ public:
    @int d 1;
    @int m 1;
    @int y 1;
    @int h 1;
    @int tm 1;
    @int s 1;
    struct soap *soap;
};

class wfm__Variable
{ public:
    std::string name 1;
    int type 1;
    std::string value 1;
    std::string description 1;
    int marking 1;
    struct soap *soap;
};

// Attributes stand after the elements in the class; on the wire they go on
// the start tag in this order.
class wfm__TaskInfo
{ public:
    std::string taskID 1;
    std::string procDescription 1;
    std::string description 1;
    std::string zoltDescription 1;
    std::string startedBy 1;
    wfm__Date *startDate nullptr 1;
    wfm__Date *deadline nullptr 1;
    std::string *lockedBy 0;
    std::string *nodeURL 0;
    std::string *nodeName 0;
    std::string *publicationName 0;
    std::vector<wfm__Variable *> variables 0;
    @int priority 1;
    @bool zoltFlowSpecifics 1;
    @bool canRelease 1;
    @std::string *nodeUserObjectType 0;
    @int *plannedPageNumber 0;
    struct soap *soap;
};

class wfm__VariableArray
{ public:
    std::string *note 0;
    std::vector<wfm__Variable *> array 0;
    struct soap *soap;
};

class wfm__TaskInfoArray
{ public:
    std::string status 1;
    std::vector<wfm__TaskInfo *> values 0;
    struct soap *soap;
};

class wfm__TaskInfoStatus
{ public:
    std::string status 1;
    wfm__TaskInfo *taskInfo 0;
    struct soap *soap;
};

int wfm__getTaskList(wfm__UserDetail *userDetail, std::string versionID, wfm__TaskInfoArray *&_result);

int wfm__lockTask(wfm__UserDetail *userDetail, std::string taskID, wfm__TaskInfoStatus *&_result);

int wfm__releaseTask(wfm__UserDetail *userDetail, std::string taskID, bool isCancel, wfm__VariableArray *variables,
                     wfm__TaskInfoStatus *&_result);
