// ObjectWriteWS (prefix objw): write-back of objects, pages and documents.

//gsoap objw service method-action: write ""
//gsoap objw service method-action: preDocumentWrite ""
//gsoap objw service method-action: documentWrite ""

class objw__UserDetail
{ public:
    std::string *password 0;
    std::string *userName 0;
    struct soap *soap;
};

class objw__ObjectRef
{ public:
    @std::string objectTypeID 1;
    std::string objectID 1;
    struct soap *soap;
};

class objw__AttributeWriteValue
{ public:
    @int *result 0;
    std::string attribID 1;
    std::string referenceID 1;
    std::vector<std::string> attribValue 0;
    struct soap *soap;
};

class objw__AutopageSection
{ public:
    @int nthInSection 1;
    std::string sectionID 1;
    struct soap *soap;
};

class objw__PlacedItem
{ public:
    objw__ObjectRef *item nullptr 1;
    std::vector<objw__AutopageSection *> autopageSections 0;
    struct soap *soap;
};

class objw__NoteSetting
{ public:
    @double l 1;
    @double t 1;
    @double r 1;
    @double b 1;
    @bool status 0;
    @std::string noteID 1;
    std::string *newText 0;
    struct soap *soap;
};

class objw__PageDetail
{ public:
    std::vector<objw__AttributeWriteValue *> attributes 0;
    std::string *content 0;
    std::vector<objw__PlacedItem *> placedItems 0;
    std::string *versionObjectID 0;
    std::string *plannedPageObjectID 0;
    std::vector<objw__NoteSetting *> noteSettings 0;
    struct soap *soap;
};

// The schema asks for at least one attribute value; the client also sends none.
class objw__AdditionalWrites
{ public:
    std::vector<objw__AttributeWriteValue *> attributes 0;
    objw__ObjectRef *objectRef nullptr 1;
    struct soap *soap;
};

class objw__ObjectWriteDetail
{ public:
    @std::string beforePageInternalID 0;
    @bool canWriteInheritedAttribute 0;
    std::vector<objw__AttributeWriteValue *> attributes 0;
    std::vector<objw__PageDetail *> pages 0;
    std::string contextID 1;
    std::string *objectID 0;
    std::string objectType 1;
    std::string name 1;
    std::string *parentObjectID 0;
    std::string *parentObjectType 0;
    std::string workspaceID 1;
    std::string *filePath 0;
    bool renameExisting 1;
    std::string *status 0;
    std::string currentRevision 1;
    std::vector<objw__AdditionalWrites *> AdditionalWrites 0;
    struct soap *soap;
};

int objw__write(objw__UserDetail *UserDetail_USCORE1, objw__ObjectWriteDetail *ObjectDetail_USCORE2,
                objw__ObjectWriteDetail *&_result);

int objw__preDocumentWrite(objw__UserDetail *UserDetail_USCORE1, objw__ObjectWriteDetail *ObjectDetail_USCORE2,
                           std::string newObjectUserType_USCORE3, objw__ObjectWriteDetail *&_result);

int objw__documentWrite(objw__UserDetail *UserDetail_USCORE1, objw__ObjectWriteDetail *ObjectDetail_USCORE2,
                        std::string *&_result);
