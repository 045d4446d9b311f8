/*
 * Holds the storage behind the two static strings the class declares.
 */
#include "social/AddFriendDialog.h"

std::string AddFriendDialog::s_UserID;
std::string AddFriendDialog::s_UserData;
