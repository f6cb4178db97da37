/*
 * Wraps SQLite's default file layer to simulate a full disk. The constructor copies the current
 * default layer, swaps in its own open, and registers the copy as the new default. Each file
 * SQLite opens through it gets a small header that points at the real layer's file, which sits
 * just after it in the same slot. Every call on the file is handed to that real file, except that
 * write() first charges any growth against a byte budget, and fetch() turns down memory mapping.
 * The static callbacks reach the budget and the real layer through s_self.
 */
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstring>

// SQLite's own file layer with a disk that fills up: once `fillAfter(bytes)`
// bytes more have been written, every write that would make a file longer
// fails as a full disk does (SQLITE_FULL), until `makeRoom()`. Made the
// default while it lives, so code under test opens its files through it
// unchanged; no mount and no privileges needed.
class QuotaVfs
{
public:
    QuotaVfs()
    {
        // The file callbacks receive no pointer to this object, so they find it through s_self; if
        // several QuotaVfs are made, the last one made is the one they use.
        s_self = this;
        // The current default layer becomes the inner layer that does the real work.
        m_real = sqlite3_vfs_find(nullptr);
        m_vfs = *m_real;
        m_vfs.zName = "pelikard-quota";
        // SQLite makes each file slot szOsFile bytes. Our header comes first and the real layer's
        // file follows it, so if File takes 16 bytes and the real file needs 120, each slot is 136
        // bytes.
        m_vfs.szOsFile = int(sizeof(File)) + m_real->szOsFile;
        m_vfs.xOpen = &QuotaVfs::open;
        m_vfs.pNext = nullptr;
        // The second argument, 1, makes this layer the default, so code that opens a database
        // without naming a layer goes through it.
        m_registered = sqlite3_vfs_register(&m_vfs, 1) == SQLITE_OK;
    }
    ~QuotaVfs()
    {
        if (m_registered) {
            sqlite3_vfs_unregister(&m_vfs);
            // Registering the saved layer again with 1 puts it back as the default.
            sqlite3_vfs_register(m_real, 1);
        }
        s_self = nullptr;
    }
    QuotaVfs(const QuotaVfs&) = delete;
    QuotaVfs& operator=(const QuotaVfs&) = delete;

    bool registered() const { return m_registered; }
    // The budget counts only bytes that make files longer; -1 means no limit.
    void fillAfter(long long bytes) { m_left = bytes; }
    void makeRoom() { m_left = -1; }
    int refusedWrites() const { return m_refused; }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };

    static sqlite3_file* realOf(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

    static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags,
                    int* outFlags)
    {
        (void)vfs;
        File* own = reinterpret_cast<File*>(file);
        // The real file lives right after the header, in the space added to szOsFile.
        own->real = reinterpret_cast<sqlite3_file*>(own + 1);
        // Methods stay null if the real open did not set up its file, so SQLite does not call
        // close() on a file that was never opened.
        own->base.pMethods = nullptr;
        const int rc = s_self->m_real->xOpen(s_self->m_real, name, own->real, flags, outFlags);
        if (own->real->pMethods)
            own->base.pMethods = &s_methods;
        return rc;
    }

    static int close(sqlite3_file* f) { return realOf(f)->pMethods->xClose(realOf(f)); }
    static int read(sqlite3_file* f, void* to, int amount, sqlite3_int64 at)
    {
        return realOf(f)->pMethods->xRead(realOf(f), to, amount, at);
    }
    static int write(sqlite3_file* f, const void* from, int amount, sqlite3_int64 at)
    {
        sqlite3_int64 size = 0;
        // If the size cannot be read, the file is treated as empty, so every byte up to the end of
        // the write counts as growth.
        if (realOf(f)->pMethods->xFileSize(realOf(f), &size) != SQLITE_OK)
            size = 0;
        // Example: a 4096-byte file with 1024 bytes written at offset 4096 grows by 1024; the same
        // write at offset 0 grows by nothing.
        const long long growth = at + amount > size ? at + amount - size : 0;
        if (growth > 0 && s_self->m_left >= 0) {
            if (growth > s_self->m_left) {
                ++s_self->m_refused;
                // A refused write passes nothing to the real file, and the budget stays as it was.
                return SQLITE_FULL;
            }
            s_self->m_left -= growth;
        }
        return realOf(f)->pMethods->xWrite(realOf(f), from, amount, at);
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 size)
    {
        return realOf(f)->pMethods->xTruncate(realOf(f), size);
    }
    static int sync(sqlite3_file* f, int flags)
    {
        return realOf(f)->pMethods->xSync(realOf(f), flags);
    }
    static int fileSize(sqlite3_file* f, sqlite3_int64* size)
    {
        return realOf(f)->pMethods->xFileSize(realOf(f), size);
    }
    static int lock(sqlite3_file* f, int level)
    {
        return realOf(f)->pMethods->xLock(realOf(f), level);
    }
    static int unlock(sqlite3_file* f, int level)
    {
        return realOf(f)->pMethods->xUnlock(realOf(f), level);
    }
    static int checkReservedLock(sqlite3_file* f, int* out)
    {
        return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
    }
    static int fileControl(sqlite3_file* f, int op, void* arg)
    {
        return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
    }
    static int sectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
    static int deviceCharacteristics(sqlite3_file* f)
    {
        return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
    }
    static int shmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out)
    {
        return realOf(f)->pMethods->xShmMap(realOf(f), page, size, extend, out);
    }
    static int shmLock(sqlite3_file* f, int offset, int n, int flags)
    {
        return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
    }
    static void shmBarrier(sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
    static int shmUnmap(sqlite3_file* f, int deleteFlag)
    {
        return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag);
    }
    // Memory-mapped reads are turned down, so every byte goes through read().
    static int fetch(sqlite3_file*, sqlite3_int64, int, void** out)
    {
        *out = nullptr;
        return SQLITE_OK;
    }
    static int unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

    // Version 3 tells SQLite that the shared-memory and fetch entries are present.
    static inline const sqlite3_io_methods s_methods = {3,
                                                        &close,
                                                        &read,
                                                        &write,
                                                        &truncate,
                                                        &sync,
                                                        &fileSize,
                                                        &lock,
                                                        &unlock,
                                                        &checkReservedLock,
                                                        &fileControl,
                                                        &sectorSize,
                                                        &deviceCharacteristics,
                                                        &shmMap,
                                                        &shmLock,
                                                        &shmBarrier,
                                                        &shmUnmap,
                                                        &fetch,
                                                        &unfetch};
    static inline QuotaVfs* s_self = nullptr;

    sqlite3_vfs* m_real = nullptr;
    sqlite3_vfs m_vfs{};
    bool m_registered = false;
    // An atomic, so a test thread can change the budget while SQLite writes on another thread.
    std::atomic<long long> m_left{-1};
    std::atomic<int> m_refused{0};
};
