// ConvWS (prefix conv): the conversion table of tagged text.

//gsoap conv service method-action: getConvDetail ""

class conv__UserDetail
{ public:
    std::string *password 0;
    std::string *userName 0;
    struct soap *soap;
};

class conv__ConvDetail
{ public:
    std::string name 1;
    std::string *convStart 0;
    std::string *convStop 0;
    @bool *wrapInTags 0;
    @int pubID 1;
    @LONG64 convNo 1;
    struct soap *soap;
};

class conv__ConvDetailArray
{ public:
    std::vector<conv__ConvDetail *> value 0;
    struct soap *soap;
};

int conv__getConvDetail(conv__UserDetail *userDetail, std::string format, conv__ConvDetailArray *&_result);
