#pragma once
// The context list reply the connection tests log on with.

#include <string>
#include "SoapWire.h"

inline const std::string kContextReply = SoapWire::envelope(
    "<context:getContextListResponse><list><value><id>c1</id><name>Print</name><status>OK</status></value>"
    "</list></context:getContextListResponse>");
