// The single-instance lock of a program name, and the one 32-bit value that
// the holders of that name share (the launcher keeps the running game's
// program id there, so that a second launcher can find the game's windows).
//
// The lock is an exclusive flock on "<name key>.lock" in the private runtime
// folder (or in a folder of the user's own that the holder names): the kernel
// drops it when its holder ends in any way, so a lock never outlives its
// program. The shared value is a small file beside it.
#pragma once
#include <QString>
#include <cstdint>

namespace qm {

class InstanceLock {
public:
    enum class State {
        Acquired,      // this object holds the lock until it is destroyed
        HeldElsewhere, // another live program holds it
        Unavailable,   // no private folder or lock file: nothing can be known
    };

    explicit InstanceLock(QString name);
    // A lock kept in a folder of the user's own (made when it is missing)
    // rather than in the runtime folder.
    InstanceLock(QString name, QString folder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Never waits. Asking again while holding the lock answers Acquired.
    State TryAcquire();
    void Release();
    bool Held() const { return descriptor_ >= 0; }

    // 0 when nothing valid was stored.
    uint32_t SharedValue() const;
    bool SetSharedValue(uint32_t value);

    // The file names used for a program name: readable, short and safe for
    // any name ("<letters and digits>-<hash>").
    static QString FileKey(const QString& name);
    QString LockPath() const;
    QString SharedValuePath() const;

private:
    QString PathInFolder(const char* suffix) const;

    QString name_;
    QString folder_; // empty: the private runtime folder
    int descriptor_ = -1;
};

} // namespace qm
