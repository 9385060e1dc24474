/*
 * ravelin: the client's native library, bound by export names through a plain C ABI.
 *
 * Four groups of exports, each named "<Group>_<Operation>". Every group that keeps
 * state starts with a _Create that returns an opaque handle; the group's other exports
 * take that handle first. No export frees a handle: the client creates one object per
 * group and keeps it for the life of the process.
 *
 * Argument conventions: text is NUL-terminated UTF-8; byte arrays are pointers whose
 * bytes an export may change in place; numbers are signed 32-bit unless the type says
 * otherwise. Lua states are passed as raw `struct lua_State*` (this header does not
 * include Lua), and Lua functions are passed as registry references (int32_t) into the
 * registered state.
 *
 * All four groups are built: the tools (logger, MD5, cipher), the network, the area of
 * interest and the Lua profiler.
 *
 * Threads: the logger callback may be called from any thread; the MD5 and cipher exports
 * may be called from any thread; everything else belongs to the main thread unless its
 * comment says otherwise.
 */
#ifndef RAVELIN_RAVELIN_H_
#define RAVELIN_RAVELIN_H_

#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#if defined(__GNUC__) || defined(__clang__)
#define RAVELIN_API __attribute__((visibility("default")))
#else
#define RAVELIN_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

struct lua_State;

/* Opaque handles, one type per group. */
typedef struct RavelinNetwork RavelinNetwork;
typedef struct RavelinAoi RavelinAoi;
typedef struct RavelinProfile RavelinProfile;

/* ------------------------------------------------------------------------------------
 * Network (built). docs/protocol.md has the wire format and the details.
 *
 * Calling order: NetWork_Create; NetWork_RegisterLuaState; NetWork_Start; NetWork_UpdateThread
 * on a thread of its own (it blocks until NetWork_StopThread); NetWork_RegisterLuaHandler;
 * then connects, sends and NetWork_Update once a frame; at the end NetWork_StopThread, join
 * that thread, NetWork_Stop. Stop-thread and stop may come twice; the network does not
 * start again after them.
 *
 * Threads: NetWork_Send may be called from any thread (the heart beat does). Everything
 * else belongs to the main thread, and Lua is touched only there: inside NetWork_Update
 * and the two protocol calls.
 *
 * Handlers are registry references into the registered state, called protected with the
 * registered error handler (errRef) as message handler; an error is logged and the pump
 * goes on. Their arguments:
 *   connect(id, true)            a connection opened
 *   connect(id, false, reason)   a NetWork_ConnectAsyn attempt failed ("connection refused",
 *                                "timed out after 300 ms", ...)
 *   disconnect(id, reason)       an open connection ended, for any cause, once, after its
 *                                last message ("closed by the peer", "closed by
 *                                NetWork_Disconnect", "frame of ... exceeds the maximum ...",
 *                                "flooding: ..." for a peer that outruns NetWork_Update)
 *   receive(id, cmd, body)       body: a table when cmd has a registered definition, else
 *                                the payload as a Lua string of raw bytes
 *   receive(id, cmd, raw, why)   a payload that does not match its definition: the raw
 *                                bytes and the reason
 * The connect handler is called exactly once for every nonzero id that a connect returned.
 * ---------------------------------------------------------------------------------- */
RAVELIN_API RavelinNetwork* NetWork_Create(void);
RAVELIN_API void NetWork_RegisterLuaState(RavelinNetwork* net, struct lua_State* L, int32_t errRef);
/* From here on connects are taken. */
RAVELIN_API void NetWork_Start(RavelinNetwork* net);
/* Runs the network's I/O on the calling thread until NetWork_StopThread. */
RAVELIN_API void NetWork_UpdateThread(RavelinNetwork* net);
/* Hands the events queued before the call to the Lua handlers, in order, up to a budget
 * (1000 events or 1 MiB of payload by default); the rest waits for the next call. A
 * connection with more than a limit waiting (4 MiB) stops reading until it drains.
 * Called from inside a handler it does nothing. */
RAVELIN_API void NetWork_Update(RavelinNetwork* net);
RAVELIN_API void NetWork_RegisterLuaHandler(RavelinNetwork* net, int32_t conHandle, int32_t disHandle,
                                            int32_t rcvHandle);
/* `ip` is a numeric IPv4 or IPv6 address (no host names). Ids count up from 1; 0 means no
 * connection (the reason is logged).
 * NetWork_Connect blocks until the connection is open or has failed (default time-out
 * 5000 ms): it returns the id once open, 0 on failure. A success also reaches the connect
 * handler in a later NetWork_Update.
 * NetWork_ConnectAsyn returns at once: the id of the attempt (0 only for an address it
 * cannot use, or before NetWork_Start / after NetWork_StopThread). The outcome reaches the
 * connect handler. `timeout` is in milliseconds; 0 takes the default. */
RAVELIN_API int32_t NetWork_Connect(RavelinNetwork* net, const char* ip, uint16_t port);
RAVELIN_API int32_t NetWork_ConnectAsyn(RavelinNetwork* net, const char* ip, uint16_t port, uint64_t timeout);
/* Queues one frame of command `cmd` with `datalen` raw bytes (not changed) on connection
 * `id`. True when the frame was taken: it is written in order, before any later one, and
 * before a later NetWork_Disconnect closes. False (logged) for an id that is not open, a
 * payload past the maximum frame size, NULL `data` with a nonzero length, or a peer that
 * has stopped reading for so long that the unsent bytes reached their limit. */
RAVELIN_API bool NetWork_Send(RavelinNetwork* net, int32_t id, int32_t cmd, const unsigned char* data,
                              uint32_t datalen);
/* The protocol calls read their arguments from the top of the registered state's stack
 * (values below them, such as the NetManager the script called the method on, are not
 * looked at) and leave the stack as it was. Call them from the main coroutine: the library
 * reads the registered state, not a coroutine's.
 * NetWork_RegisterLuaProtocal reads one value: an array of message definitions
 *   { { id = 2, name = "LoginRequest", fields = { { name = "account", type = "string" }, ... } }, ... }
 * (types: bool, int8, uint8, int16, uint16, int32, uint32, int64, float, double, string,
 * the name of another definition, any of them followed by "[]" for an array; a definition
 * without id only nests). It replaces the registered set as a whole and returns true.
 * NetWork_SendLuaProtocal reads three: connection id, message (id or name), table; it
 * encodes the table by the definition and sends it like NetWork_Send (false as there).
 * A bad definition, or a table that does not fit its definition, raises a Lua error that
 * names the place ("LoginRequest.items[2].count: int32 expected, got string"); nothing
 * is registered or sent then. Both return false (logged) without a registered state. */
RAVELIN_API bool NetWork_RegisterLuaProtocal(RavelinNetwork* net);
RAVELIN_API bool NetWork_SendLuaProtocal(RavelinNetwork* net);
/* Closes connection `id`: sends are refused from now on, frames taken before still go out
 * (for at most 2000 ms), received ones that arrive meanwhile are dropped, and the
 * disconnect handler gets "closed by NetWork_Disconnect". A pending NetWork_ConnectAsyn
 * is cancelled (connect handler: false, "cancelled by NetWork_Disconnect"). */
RAVELIN_API void NetWork_Disconnect(RavelinNetwork* net, int32_t id);
/* Closes every connection (reason "stopped") and makes NetWork_UpdateThread return. */
RAVELIN_API void NetWork_StopThread(RavelinNetwork* net);
/* Does what NetWork_StopThread does if that has not happened, waits until
 * NetWork_UpdateThread has returned, then drops the events still queued. */
RAVELIN_API void NetWork_Stop(RavelinNetwork* net);

/* ------------------------------------------------------------------------------------
 * Area of interest (built). Main thread only. docs/protocol.md states the rule exactly.
 *
 * A map of mapW x mapH points cut into zones of zoneW x zoneH. Objects have a position, a
 * type (0 to 31) and a user number; watchers a position, a rectangle of w x h points
 * around it (x - w/2 .. x - w/2 + w - 1, integer halves, and the same for y) and a type
 * mask. A watcher sees an object when the object's zone (its position clamped to the map)
 * is one of the zones its rectangle covers (clipped to the map) and bit `type` of the
 * mask is set. Moves apply at once; a move within a zone changes nothing else.
 *
 * AoiManager_Update reports the change since the previous Update through the handlers,
 * enter(watcherId, objectId, type, userData) and leave(same arguments), every leave before
 * every enter, and returns the number of events. A new watcher gets an enter for all it
 * sees; a removed watcher gets nothing; a removed object that was seen gets a leave.
 * Handlers may call the other exports (their changes are for the next Update).
 *
 * Ids count up from 1 and are not reused; 0 means refused (logged: before InitAoiInfo, a
 * type outside 0..31, a rectangle smaller than 1 x 1). Unknown ids are logged and ignored.
 * ---------------------------------------------------------------------------------- */
RAVELIN_API RavelinAoi* AoiManager_Create(void);
RAVELIN_API void AoiManager_RegisterLuaState(RavelinAoi* aoi, struct lua_State* L, int32_t errRef);
RAVELIN_API void AoiManager_RegisterLuaHandler(RavelinAoi* aoi, int32_t enterHandler, int32_t leaveHandler);
/* Empties the grid and sets its sizes; bad sizes (below 1, more than 262144 zones) are
 * logged and leave the grid as it was. */
RAVELIN_API void AoiManager_InitAoiInfo(RavelinAoi* aoi, int32_t mapW, int32_t mapH, int32_t zoneW,
                                        int32_t zoneH);
RAVELIN_API int32_t AoiManager_AddObj(RavelinAoi* aoi, int32_t x, int32_t y, int32_t type, int32_t userData);
RAVELIN_API void AoiManager_UpdateObj(RavelinAoi* aoi, int32_t id, int32_t x, int32_t y);
RAVELIN_API void AoiManager_DelObj(RavelinAoi* aoi, int32_t id);
RAVELIN_API int32_t AoiManager_AddWatcher(RavelinAoi* aoi, int32_t x, int32_t y, int32_t w, int32_t h,
                                          int32_t mask);
RAVELIN_API void AoiManager_UpdateWatcher(RavelinAoi* aoi, int32_t id, int32_t x, int32_t y);
RAVELIN_API void AoiManager_DelWatcher(RavelinAoi* aoi, int32_t id);
/* Calls handler(watcherId, list) before it returns, with what watcher `id` sees now (by
 * the present positions, whether or not an Update has reported them): an array, in id
 * order, of { id =, type =, userData =, x =, y = }. An unknown watcher is logged and the
 * handler is not called. */
RAVELIN_API void AoiManager_GetAoiZoneObjs(RavelinAoi* aoi, int32_t id, int32_t handler);
RAVELIN_API int32_t AoiManager_Update(RavelinAoi* aoi);
/* Removes every object and watcher without events; sizes and handlers stay. */
RAVELIN_API void AoiManager_Clear(RavelinAoi* aoi);

/* ------------------------------------------------------------------------------------
 * Tools (built).
 * ---------------------------------------------------------------------------------- */

/* Receives one whole log line of the library per call (no trailing newline). */
typedef void (*RavelinLoggerFunc)(const char* text);

/* Sets the callback that receives the library's log lines; NULL drops them. Lines may be
 * logged on any thread, but the library never calls the callback from two threads at
 * once, so each line arrives whole and in one piece. Once this returns, the previous
 * callback is not running and will not be called again. */
RAVELIN_API void GameTool_SetLoggerFunc(RavelinLoggerFunc callback);

/* MD5 of `len` bytes as 32 lowercase hexadecimal digits and a NUL.
 * The text lives in a buffer of the calling thread, owned by the library: it stays valid
 * until the next GameTool_GetMD5 call on the same thread, so copy it at once. Calls on
 * different threads do not disturb each other.
 * `bytes` may be NULL when `len` is 0 (the digest of nothing). A negative `len`, or NULL
 * `bytes` with a positive `len`, returns NULL and logs one line. */
RAVELIN_API const char* GameTool_GetMD5(const unsigned char* bytes, int32_t len);

/* The packaging cipher: an obfuscation of packaged files so that they are not plain text
 * at a glance. It is NOT encryption in any security sense: the keystream comes from a
 * fast non-cryptographic generator and a 32-bit seed, it has no integrity check, and
 * anyone with the library can undo it. Never use it to protect secrets.
 *
 * Enciphers `dataLen` bytes in place by XOR with a keystream that depends on the seed
 * and on each byte's position from the start of `bytes`; the length does not change, and
 * the result does not depend on the alignment of `bytes`. Because it is an XOR,
 * GameTool_DecryptData is the same transformation: for one seed each undoes the other.
 * NULL `bytes` with a nonzero `dataLen` changes nothing and logs one line. Safe on any
 * thread for distinct buffers. */
RAVELIN_API void GameTool_EncryptData(unsigned char* bytes, uint32_t dataLen, uint32_t seed);
RAVELIN_API void GameTool_DecryptData(unsigned char* bytes, uint32_t dataLen, uint32_t seed);

/* ------------------------------------------------------------------------------------
 * Profiler (built). docs/ravelin.md has the report's format.
 *
 * LuaProfile_Start hooks calls and returns of the given state (its coroutines are not
 * measured) and starts a new profile: counts and time from zero, user data kept. Stop
 * removes the hook; stop the profiler before closing the state. Save writes the report
 * atomically (a temporary file renamed over filePath) and logs one line when it cannot.
 * AddUserData adds a "key value" line to the report (a key given again replaces its
 * value). GetProfileTime is the time measured, in milliseconds (until Stop, or until now
 * while running); 0 for a NULL handle. A NULL handle elsewhere does nothing and logs.
 * Main thread only (the thread that runs the state).
 * ---------------------------------------------------------------------------------- */
RAVELIN_API RavelinProfile* LuaProfile_Create(void);
RAVELIN_API void LuaProfile_Start(RavelinProfile* profile, struct lua_State* L);
RAVELIN_API void LuaProfile_Stop(RavelinProfile* profile);
RAVELIN_API void LuaProfile_Save(RavelinProfile* profile, const char* filePath);
RAVELIN_API void LuaProfile_AddUserData(RavelinProfile* profile, const char* key, const char* value);
RAVELIN_API int32_t LuaProfile_GetProfileTime(RavelinProfile* profile);

/* The trace: TraceBegin starts a new one of at most `capacity` events (0: 262144), with
 * its buffer allocated once; TraceEnd stops recording it. While it records, every call
 * and return that the hook sees is an event, and so is each TraceSpan: a span the host
 * opens (begin nonzero) and closes (begin 0), such as a frame phase; spans nest. A full
 * trace records nothing more and counts what it drops. TraceSave writes it as a Chrome
 * trace (JSON: "traceEvents" of B and E events, microseconds, pid 1, tid 1), atomically
 * as Save does; it gives the number of events written, or -1 (with a log line) when it
 * could not write; a trace that dropped events says so in the file ("otherData"
 * "dropped") and in one log line. TraceSpan ignores a NULL handle or name silently (it
 * runs every frame). */
RAVELIN_API void LuaProfile_TraceBegin(RavelinProfile* profile, uint32_t capacity);
RAVELIN_API void LuaProfile_TraceEnd(RavelinProfile* profile);
RAVELIN_API void LuaProfile_TraceSpan(RavelinProfile* profile, const char* name, int32_t begin);
RAVELIN_API int32_t LuaProfile_TraceSave(RavelinProfile* profile, const char* filePath);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // RAVELIN_RAVELIN_H_
