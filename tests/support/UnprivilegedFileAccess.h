#pragma once
#include <sys/fsuid.h>
#include <unistd.h>

// While it lives, this thread's file access is checked as for an ordinary
// user even when the process runs as root (who may write anywhere).
class UnprivilegedFileAccess {
public:
    UnprivilegedFileAccess()
    {
        if (::geteuid() == 0) {
            ::setfsgid(65534);
            ::setfsuid(65534);
            m_Dropped = true;
        }
    }
    ~UnprivilegedFileAccess()
    {
        if (m_Dropped) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
    }
    UnprivilegedFileAccess(const UnprivilegedFileAccess &) = delete;
    UnprivilegedFileAccess &operator=(const UnprivilegedFileAccess &) = delete;

private:
    bool m_Dropped = false;
};

// Inside an UnprivilegedFileAccess: while it lives, this thread's file
// access is the process's own again (the files' owner changing them while
// the program works as the ordinary user, say).
class OwnFileAccess {
public:
    OwnFileAccess()
        : m_Uid(static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1)))),
          m_Gid(static_cast<gid_t>(::setfsgid(static_cast<gid_t>(-1))))
    {
        ::setfsuid(::geteuid());
        ::setfsgid(::getegid());
    }
    ~OwnFileAccess()
    {
        ::setfsgid(m_Gid);
        ::setfsuid(m_Uid);
    }
    OwnFileAccess(const OwnFileAccess &) = delete;
    OwnFileAccess &operator=(const OwnFileAccess &) = delete;

private:
    uid_t m_Uid;
    gid_t m_Gid;
};
