/*
 * Hands every caller the same process-wide Session, built on the first call.
 */
#include "Session.h"

Session &CurrentSession()
{
    static Session session;
    return session;
}
