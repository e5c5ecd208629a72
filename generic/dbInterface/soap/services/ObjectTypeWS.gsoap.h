// ObjectTypeWS (prefix objt): user type icons and user type details.

//gsoap objt service method-action: getObjectUserTypeIcon ""
//gsoap objt service method-action: getUserTypeDetail ""

class objt__UserDetail
{ public:
    std::string *password 0;
    std::string *userName 0;
    struct soap *soap;
};

class objt__StringList
{ public:
    std::vector<std::string> value 0;
    struct soap *soap;
};

class objt__ObjectUserTypeIcon
{ public:
    @std::string *objectUserTypeID 0;
    @std::string *iconName 0;
    @std::string *icon 0;
    @std::string status 1;
    struct soap *soap;
};

class objt__ObjectUserTypeIconArray
{ public:
    std::vector<objt__ObjectUserTypeIcon *> value 0;
    struct soap *soap;
};

class objt__UserTypeInfo
{ public:
    @std::string *userTypeID 0;
    std::string name 1;
    struct soap *soap;
};

class objt__UserTypeDetail
{ public:
    @std::string status 1;
    objt__UserTypeInfo *info nullptr 1;
    std::vector<objt__UserTypeInfo *> children 0;
    std::vector<std::string> validAttr 0;
    struct soap *soap;
};

int objt__getObjectUserTypeIcon(objt__UserDetail *userDetail_USCORE1, objt__StringList *objectUserTypeList_USCORE2,
                                bool getStandardIcons_USCORE3, objt__ObjectUserTypeIconArray *&_result);

int objt__getUserTypeDetail(objt__UserDetail *userDetail_USCORE1, std::string contextID, std::string workspaceID,
                            std::string userTypeID, objt__UserTypeDetail *&_result);
