// ContextWS (prefix context): the list of contexts.

//gsoap context service method-action: getContextList ""

class context__UserDetail
{ public:
    std::string *password 0;
    std::string *userName 0;
    struct soap *soap;
};

class context__ContextDetail
{ public:
    std::string id 1;
    std::string name 1;
    std::string status 1;
    std::string locale 1;
    struct soap *soap;
};

class context__ContextDetailArray
{ public:
    std::vector<context__ContextDetail *> value 0;
    struct soap *soap;
};

int context__getContextList(context__UserDetail *in0, context__ContextDetailArray *&_result);
