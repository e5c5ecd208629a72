// AttributeGroupWS (prefix attrib): attribute catalogue, groups, paths and
// value transformations.

//gsoap attrib service method-action: getAttributeGroup ""
//gsoap attrib service method-action: getAttributeDetails ""
//gsoap attrib service method-action: getTransformations ""
//gsoap attrib service method-action: getRefAttributes ""
//gsoap attrib service method-action: getAllTransformations ""
//gsoap attrib service method-action: getPathToAttribute ""
//gsoap attrib service method-action: getPathToAttributeGroup ""

class attrib__UserDetail
{ public:
    std::string *password 0;
    // The trailing 0 is the minimum occurrence: a null pointer leaves the element out, while an
    // empty string sends it empty.
    std::string *userName 0;
    // Set by the runtime to the context that manages the object; not part of the message.
    struct soap *soap;
};

// The runtime enforces the minimum of 1 only in strict mode; otherwise a missing element leaves an
// empty string.
class attrib__AttributeDetail
{ public:
    std::string id 1;
    std::string name 1;
    std::string status 1;
    struct soap *soap;
};

class attrib__AttributeGroupDetail
{ public:
    std::vector<attrib__AttributeDetail *> attributeDetails 0;
    // Holds its own type, so groups nest and a walk over them has to recurse until this vector is
    // empty.
    std::vector<attrib__AttributeGroupDetail *> attributeGroups 0;
    std::string id 1;
    std::string name 1;
    std::string status 1;
    struct soap *soap;
};

class attrib__AttributeList
{ public:
    std::vector<attrib__AttributeDetail *> attributeDetails 0;
    struct soap *soap;
};

// Wraps a list into one parameter: two ids become two value elements inside it, an empty vector
// none.
class attrib__StringArray
{ public:
    std::vector<std::string> value 0;
    struct soap *soap;
};

class attrib__Transformation
{ public:
    std::string id 1;
    std::string name 1;
    struct soap *soap;
};

class attrib__TransformList
{ public:
    std::string status 1;
    // The capital T is part of the element name, which is matched by case;
    // attrib__AllTransformList spells its own in lower case.
    std::vector<attrib__Transformation *> Transforms 0;
    struct soap *soap;
};

// The @ makes typeIsAttr an XML attribute, null when absent, so test the pointer before reading
// true or false.
class attrib__TransformationAppliesTo
{ public:
    @bool *typeIsAttr 0;
    std::string typeID 1;
    struct soap *soap;
};

class attrib__TransformationInfo
{ public:
    std::string transID 1;
    std::string transName 1;
    std::vector<attrib__TransformationAppliesTo *> appliesTo 0;
    struct soap *soap;
};

class attrib__AllTransformList
{ public:
    std::string status 1;
    std::vector<attrib__TransformationInfo *> transforms 0;
    struct soap *soap;
};

// soapcpp2 turns _USCORE into an underscore: userDetail_USCORE1 travels as userDetail_1, so
// renaming a parameter changes the message. The last parameter receives the reply.
int attrib__getAttributeGroup(attrib__UserDetail *userDetail_USCORE1, std::string groupID_USCORE2, std::string contextID_USCORE3,
                              std::string workspaceID_USCORE4, bool recurse_USCORE5, attrib__AttributeGroupDetail *&_result);

int attrib__getAttributeDetails(attrib__UserDetail *userDetail_USCORE1, std::string contextID_USCORE2, std::string workspaceID_USCORE3,
                                attrib__StringArray *attribIDArray_USCORE4, attrib__AttributeList *&_result);

// Unlike its neighbours, typeIsAttrib has no numbered suffix and travels under just that name.
int attrib__getTransformations(attrib__UserDetail *userDetail_USCORE1, std::string contextID_USCORE2, std::string workspaceID_USCORE3,
                               std::string typeID_USCORE4, bool typeIsAttrib, attrib__TransformList *&_result);

int attrib__getRefAttributes(attrib__UserDetail *userDetail_USCORE1, std::string contextID_USCORE2, std::string workspaceID_USCORE3,
                             std::string refTypeID_USCORE4, attrib__AttributeList *&_result);

int attrib__getAllTransformations(attrib__UserDetail *userDetail_USCORE1, std::string contextID_USCORE2,
                                  std::string workspaceID_USCORE3, attrib__AllTransformList *&_result);

int attrib__getPathToAttribute(attrib__UserDetail *userDetail_USCORE1, std::string contextID_USCORE2, std::string workspaceID_USCORE3,
                               std::string searchID_USCORE4, attrib__AttributeGroupDetail *&_result);

// Shares its result type with getAttributeGroup and getPathToAttribute, so a change to that class
// affects all three.
int attrib__getPathToAttributeGroup(attrib__UserDetail *userDetail_USCORE1, std::string contextID_USCORE2,
                                    std::string workspaceID_USCORE3, std::string searchID_USCORE4,
                                    attrib__AttributeGroupDetail *&_result);
