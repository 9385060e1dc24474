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
 * What is built today: the tools group (logger, MD5, cipher). The network, area of
 * interest and profiler groups are declared here so that the whole interface is in one
 * place, but the library does not define them yet: they are built later, and a caller
 * that uses one of them now fails to link.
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
 * Network (declared only; built later).
 *
 * NetWork_UpdateThread blocks on the caller's own thread until NetWork_StopThread.
 * NetWork_Send may also be called from a heart-beat thread. Lua handlers run only on the
 * main thread, inside NetWork_Update, protected under the registered error handler.
 * NetWork_StopThread and NetWork_Stop may be called twice harmlessly.
 * ---------------------------------------------------------------------------------- */
RAVELIN_API RavelinNetwork* NetWork_Create(void);
RAVELIN_API void NetWork_RegisterLuaState(RavelinNetwork* net, struct lua_State* L, int32_t errRef);
RAVELIN_API void NetWork_Start(RavelinNetwork* net);
RAVELIN_API void NetWork_UpdateThread(RavelinNetwork* net);
RAVELIN_API void NetWork_Update(RavelinNetwork* net);
RAVELIN_API void NetWork_RegisterLuaHandler(RavelinNetwork* net, int32_t conHandle, int32_t disHandle,
                                            int32_t rcvHandle);
/* Both return the connection id that NetWork_Send and NetWork_Disconnect take. */
RAVELIN_API int32_t NetWork_Connect(RavelinNetwork* net, const char* ip, uint16_t port);
RAVELIN_API int32_t NetWork_ConnectAsyn(RavelinNetwork* net, const char* ip, uint16_t port, uint64_t timeout);
/* `data` is `datalen` raw bytes; they are not changed. */
RAVELIN_API bool NetWork_Send(RavelinNetwork* net, int32_t id, int32_t cmd, const unsigned char* data,
                              uint32_t datalen);
/* The protocol exports read the script's call arguments from the registered Lua state. */
RAVELIN_API bool NetWork_RegisterLuaProtocal(RavelinNetwork* net);
RAVELIN_API bool NetWork_SendLuaProtocal(RavelinNetwork* net);
RAVELIN_API void NetWork_Disconnect(RavelinNetwork* net, int32_t id);
RAVELIN_API void NetWork_StopThread(RavelinNetwork* net);
RAVELIN_API void NetWork_Stop(RavelinNetwork* net);

/* ------------------------------------------------------------------------------------
 * Area of interest (declared only; built later). Main thread only; the enter and leave
 * handlers run inside AoiManager_Update or the script's own calls, and the handler of
 * AoiManager_GetAoiZoneObjs runs before that call returns.
 * ---------------------------------------------------------------------------------- */
RAVELIN_API RavelinAoi* AoiManager_Create(void);
RAVELIN_API void AoiManager_RegisterLuaState(RavelinAoi* aoi, struct lua_State* L, int32_t errRef);
RAVELIN_API void AoiManager_RegisterLuaHandler(RavelinAoi* aoi, int32_t enterHandler, int32_t leaveHandler);
RAVELIN_API void AoiManager_InitAoiInfo(RavelinAoi* aoi, int32_t mapW, int32_t mapH, int32_t zoneW,
                                        int32_t zoneH);
RAVELIN_API int32_t AoiManager_AddObj(RavelinAoi* aoi, int32_t x, int32_t y, int32_t type, int32_t userData);
RAVELIN_API void AoiManager_UpdateObj(RavelinAoi* aoi, int32_t id, int32_t x, int32_t y);
RAVELIN_API void AoiManager_DelObj(RavelinAoi* aoi, int32_t id);
RAVELIN_API int32_t AoiManager_AddWatcher(RavelinAoi* aoi, int32_t x, int32_t y, int32_t w, int32_t h,
                                          int32_t mask);
RAVELIN_API void AoiManager_UpdateWatcher(RavelinAoi* aoi, int32_t id, int32_t x, int32_t y);
RAVELIN_API void AoiManager_DelWatcher(RavelinAoi* aoi, int32_t id);
RAVELIN_API void AoiManager_GetAoiZoneObjs(RavelinAoi* aoi, int32_t id, int32_t handler);
RAVELIN_API int32_t AoiManager_Update(RavelinAoi* aoi);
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
 * Profiler (declared only; built later). Main thread only; it hooks the given Lua state.
 * ---------------------------------------------------------------------------------- */
RAVELIN_API RavelinProfile* LuaProfile_Create(void);
RAVELIN_API void LuaProfile_Start(RavelinProfile* profile, struct lua_State* L);
RAVELIN_API void LuaProfile_Stop(RavelinProfile* profile);
RAVELIN_API void LuaProfile_Save(RavelinProfile* profile, const char* filePath);
RAVELIN_API void LuaProfile_AddUserData(RavelinProfile* profile, const char* key, const char* value);
RAVELIN_API int32_t LuaProfile_GetProfileTime(RavelinProfile* profile);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // RAVELIN_RAVELIN_H_
