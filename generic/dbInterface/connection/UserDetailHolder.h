#pragma once
// The credentials part of a request, filled from the connection: nothing with
// an access token (the bearer header carries it), else user name and password.
// The generated user detail points into this holder, so it must outlive the call.

#include <string>

#include "dtpDBConnection.h"
#include "dtpZOLTStringUtils.h"

template <class Detail>
struct UserDetailHolder {
  UserDetailHolder(const dtpDBConnection& connection, struct soap* soap) {
    userDetail.soap_default(soap);
    if (!connection.accessToken.empty()) return;
    userName = dtpZOLTStringUtils::toUTF8(connection.userName);
    password = connection.password;
    userDetail.password = &password;
    userDetail.userName = &userName;
  }
  UserDetailHolder(const UserDetailHolder&) = delete;
  UserDetailHolder& operator=(const UserDetailHolder&) = delete;

  std::string userName;
  std::string password;
  Detail userDetail;
};
