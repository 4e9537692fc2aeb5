#pragma once

// libcurl, for the devices that speak to servers. Only their own sources include this.

#include "platform/values/error.h"

#include <QLibrary>

#include <curl/curl.h>

namespace qnvex {

/// libcurl is loaded when it is first needed: linked, it and the eight libraries behind it would slow every start.
/// Throws Error where it cannot be loaded.
class Curl {
    template <class Function>
    static Function* find(const char* name) {
        const QFunctionPointer found = QLibrary::resolve("libcurl", 4, name);
        if (!found)
            throw Error("無法載入網路元件 libcurl");
        return reinterpret_cast<Function*>(found);
    }

public:
    decltype(curl_easy_init)* const init = find<decltype(curl_easy_init)>("curl_easy_init");
    decltype(curl_easy_setopt)* const set = find<decltype(curl_easy_setopt)>("curl_easy_setopt");
    decltype(curl_easy_getinfo)* const getInfo = find<decltype(curl_easy_getinfo)>("curl_easy_getinfo");
    decltype(curl_easy_perform)* const perform = find<decltype(curl_easy_perform)>("curl_easy_perform");
    decltype(curl_easy_strerror)* const describe = find<decltype(curl_easy_strerror)>("curl_easy_strerror");
    decltype(curl_easy_cleanup)* const cleanUp = find<decltype(curl_easy_cleanup)>("curl_easy_cleanup");
    decltype(curl_slist_append)* const append = find<decltype(curl_slist_append)>("curl_slist_append");
    decltype(curl_slist_free_all)* const freeList = find<decltype(curl_slist_free_all)>("curl_slist_free_all");
};

} // namespace qnvex
