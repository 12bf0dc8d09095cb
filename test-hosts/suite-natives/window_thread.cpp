#include "window_thread.h"

#include "java_support.h"

#include <string>

namespace suite {

namespace {

struct Job {
    JavaVM* vm;
    jobject task;        // a global reference
    jmethodID run;       // Runnable.run
    jthrowable failure;  // a global reference, or null
    bool ran;
};

constexpr WPARAM kJobTag = 0x76616e74;

UINT runMessage() {
    static const UINT message = RegisterWindowMessageW(L"vantrell.suite.runOnWindowThread");
    return message;
}

HMODULE thisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&runMessage), &module);
    return module;
}

class Hook {
public:
    Hook(HOOKPROC procedure, DWORD thread)
        : hook_(SetWindowsHookExW(WH_CALLWNDPROC, procedure, thisModule(), thread)) {}
    ~Hook() {
        if (hook_) UnhookWindowsHookEx(hook_);
    }
    Hook(const Hook&) = delete;
    Hook& operator=(const Hook&) = delete;
    explicit operator bool() const { return hook_ != nullptr; }

private:
    HHOOK hook_;
};

// The window's thread is a Java thread of its own (the toolkit's); a thread
// that is not is attached for the call.
class ThreadEnv {
public:
    explicit ThreadEnv(JavaVM* vm) : vm_(vm) {
        if (vm->GetEnv(reinterpret_cast<void**>(&env_), JNI_VERSION_1_6) == JNI_EDETACHED) {
            attached_ = vm->AttachCurrentThread(reinterpret_cast<void**>(&env_), nullptr) == JNI_OK;
            if (!attached_) env_ = nullptr;
        }
    }
    ~ThreadEnv() {
        if (attached_) vm_->DetachCurrentThread();
    }
    ThreadEnv(const ThreadEnv&) = delete;
    ThreadEnv& operator=(const ThreadEnv&) = delete;
    JNIEnv* get() const { return env_; }

private:
    JavaVM* vm_;
    JNIEnv* env_ = nullptr;
    bool attached_ = false;
};

// Takes what is pending on this thread into the job, for the caller.
void keepFailure(JNIEnv* env, Job& job) {
    if (jthrowable thrown = env->ExceptionOccurred()) {
        env->ExceptionClear();
        job.failure = static_cast<jthrowable>(env->NewGlobalRef(thrown));
        env->DeleteLocalRef(thrown);
    }
}

void run(Job& job) {
    ThreadEnv threadEnv(job.vm);
    JNIEnv* env = threadEnv.get();
    if (!env) return;
    // The toolkit's native loop holds this thread's frame for good: what the
    // task leaves goes with a frame of its own.
    if (env->PushLocalFrame(8) != 0) return keepFailure(env, job);
    env->CallVoidMethod(job.task, job.run);
    keepFailure(env, job);
    job.ran = true;
    env->PopLocalFrame(nullptr);
}

LRESULT CALLBACK beforeWindowProcedure(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        // NOLINTBEGIN(performance-no-int-to-ptr): the hook and the message carry their records' addresses
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (sent->message == runMessage() && sent->wParam == kJobTag) run(*reinterpret_cast<Job*>(sent->lParam));
        // NOLINTEND(performance-no-int-to-ptr)
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

bool runOnWindowThread(JNIEnv* env, HWND window, jobject task) {
    JavaVM* vm = nullptr;
    if (env->GetJavaVM(&vm) != 0) {
        raise(env, "java/lang/IllegalStateException", "no JavaVM");
        return false;
    }
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    if (!thread) {
        raise(env, "java/lang/IllegalArgumentException", "not a window");
        return false;
    }
    jclass runnable = env->FindClass("java/lang/Runnable");
    if (!runnable) return false;
    jmethodID runMethod = env->GetMethodID(runnable, "run", "()V");
    env->DeleteLocalRef(runnable);
    if (!runMethod) return false;
    GlobalRef taskRef(env, task);
    if (!taskRef.get()) return false;
    Job job{vm, taskRef.get(), runMethod, nullptr, false};
    {
        Hook hook(&beforeWindowProcedure, thread);
        if (!hook) {
            raise(env, "java/lang/IllegalStateException",
                  "SetWindowsHookExW failed (" + std::to_string(GetLastError()) + ")");
            return false;
        }
        SendMessageW(window, runMessage(), kJobTag, reinterpret_cast<LPARAM>(&job));
    }
    if (job.failure) {
        GlobalRef failure(env, job.failure, GlobalRef::Adopt{});
        env->Throw(static_cast<jthrowable>(failure.get()));
        return false;
    }
    if (!job.ran) {
        raise(env, "java/lang/IllegalStateException", "the window's thread did not run the task");
        return false;
    }
    return true;
}

}  // namespace suite
