// A print list that names one printer, "ghost", with no print system behind it, as a machine shows whose printer was
// never installed or is gone. It stands in for the print system's client library, loaded ahead of it (LD_PRELOAD);
// nothing that is sent to it comes out.

#include <cstdlib>
#include <cstring>

extern "C" {

struct cups_option_t {
    char* name;
    char* value;
};

struct cups_dest_t {
    char* name;
    char* instance;
    int is_default;
    int num_options;
    cups_option_t* options;
};

struct http_t;

static cups_dest_t* ghost() {
    auto* dest = static_cast<cups_dest_t*>(std::calloc(1, sizeof(cups_dest_t)));
    dest->name = ::strdup("ghost");
    dest->is_default = 1;
    return dest;
}

int cupsGetDests(cups_dest_t** dests) {
    *dests = ghost();
    return 1;
}

int cupsGetDests2(http_t*, cups_dest_t** dests) {
    return cupsGetDests(dests);
}

cups_dest_t* cupsGetNamedDest(http_t*, const char* name, const char*) {
    return name && std::strcmp(name, "ghost") != 0 ? nullptr : ghost();
}

void cupsFreeDests(int count, cups_dest_t* dests) {
    for (int i = 0; i < count; ++i)
        std::free(dests[i].name);
    std::free(dests);
}

const char* cupsGetPPD(const char*) {
    return nullptr;
}

// The job is lost, as it is where no print system takes it.
int cupsPrintFile(const char*, const char*, const char*, int, cups_option_t*) {
    return 0;
}

} // extern "C"
