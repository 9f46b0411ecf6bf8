// JNI calls into the game's activity. Compiled to nothing off Android.
#include "platform/services/android_bridge.h"

#ifdef __ANDROID__

#include <SDL_system.h>
#include <jni.h>

#include <string>

namespace platform::android {

bool share_text(std::string_view subject, std::string_view message) {
  auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
  auto activity = static_cast<jobject>(SDL_AndroidGetActivity());  // a local reference
  if (env == nullptr || activity == nullptr) return false;
  bool ok = false;
  jclass cls = env->GetObjectClass(activity);
  jmethodID method = env->GetMethodID(cls, "shareText", "(Ljava/lang/String;Ljava/lang/String;)V");
  if (method != nullptr) {
    // The texts are the game's own (no characters outside the Basic Multilingual Plane), so
    // JNI's modified UTF-8 reads them as they are.
    jstring s = env->NewStringUTF(std::string(subject).c_str());
    jstring m = env->NewStringUTF(std::string(message).c_str());
    if (s != nullptr && m != nullptr) {
      env->CallVoidMethod(activity, method, s, m);
      ok = !env->ExceptionCheck();
    }
    if (s != nullptr) env->DeleteLocalRef(s);
    if (m != nullptr) env->DeleteLocalRef(m);
  }
  // A missing method or a throwing Java side leaves an exception pending; it must not reach
  // the next JNI call.
  if (env->ExceptionCheck()) env->ExceptionClear();
  env->DeleteLocalRef(cls);
  env->DeleteLocalRef(activity);
  return ok;
}

}  // namespace platform::android

#endif
