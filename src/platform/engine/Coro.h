#pragma once
// C++20 coroutines on both toolchains: libstdc++ has <coroutine>, the browser build's libc++
// only <experimental/coroutine>. Everything else names coro::.
#if __has_include(<coroutine>)
#include <coroutine>
namespace coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}
#else
#include <experimental/coroutine>
namespace coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}
#endif
