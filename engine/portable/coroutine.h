#pragma once
// C++20 coroutines under one name, engine::coro. Some standard libraries
// (the libc++ that the browser build's emscripten ships) still carry them
// only as the Coroutines TS in <experimental/coroutine>, with the same names
// in std::experimental; the compiler looks for them there instead.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#endif
