/*
 * Gives SQLite exact decimal arithmetic, the fitting of a value to its column, an exact sum and
 * the Big5 order of texts. Arguments come in through `valueOf`, and arithmetic results leave
 * through `give` as an integer, a double or, where neither holds the number, a blob of 32 bytes
 * that `valueOf` reads back. Exceptions stop at `guarded`, which keeps them in the `failure` given
 * at registration and reports an error to SQLite.
 */
#include "platform/store/sqlite/functions.h"

#include "platform/values/big5.h"

#include <sqlite3.h>

#include <array>
#include <cmath>

namespace qnvex {
namespace {

using Units = __int128;
using Arguments = std::span<sqlite3_value*>;

/// A number that a double cannot hold travels between functions as a blob: its whole part, then its fraction in
/// 10^-38, each big-endian with the sign bit inverted. The order of the bytes is the order of the numbers.
class ExactBlob {
public:
    static constexpr int size = 32;

    // Units of -15 at scale 1 become -1 and -5 * 10^37. Division truncates toward zero, so both
    // halves carry the sign and -1.5 still sorts below -1.25. The scale must not exceed 38, and
    // any fraction then stays below 10^38, which 128 signed bits can hold.
    static void give(sqlite3_context* context, const Decimal& number) {
        const Units one = powerOfTen(number.scale());
        std::array<quint8, size> bytes{};
        write(number.units() / one, bytes.data());
        write(number.units() % one * powerOfTen(fractionDigits - number.scale()), bytes.data() + half);
        sqlite3_result_blob(context, bytes.data(), size, SQLITE_TRANSIENT);
    }

    static Decimal take(const quint8* bytes) {
        Units fraction = read(bytes + half);
        // Strips the zeros that padding added: 5 * 10^37 at scale 38 comes back as 5 at scale 1.
        int scale = fraction == 0 ? 0 : fractionDigits;
        for (; scale > 0 && fraction % 10 == 0; --scale)
            fraction /= 10;
        return Decimal::scaled(read(bytes), 0) + Decimal::scaled(fraction, scale);
    }

private:
    using Bits = unsigned __int128;
    static constexpr int half = size / 2;
    static constexpr int fractionDigits = 38;
    static constexpr Bits signBit = Bits(1) << 127;

    static Units powerOfTen(int exponent) {
        Units power = 1;
        while (exponent-- > 0)
            power *= 10;
        return power;
    }
    // With the sign bit inverted, -1 begins with byte 7F, and 0 and 1 with 80, so comparing bytes
    // from the left puts negatives first.
    static void write(Units units, quint8* bytes) {
        Bits bits = Bits(units) ^ signBit;
        for (int index = half; index-- > 0; bits >>= 8)
            bytes[index] = quint8(bits);
    }
    static Units read(const quint8* bytes) {
        Bits bits = 0;
        for (int index = 0; index < half; ++index)
            bits = bits << 8 | bytes[index];
        return Units(bits ^ signBit);
    }
};

Decimal numberOf(sqlite3_value* value) {
    return valueOf(value).toDecimal();
}

// The integer is tried first because it holds 64 bits exactly, where a double holds 53. The blob
// is the last resort.
void give(sqlite3_context* context, const Decimal& number) {
    if (const auto whole = wholeOf(number))
        sqlite3_result_int64(context, *whole);
    else if (survivesDouble(number))
        sqlite3_result_double(context, number.toDouble());
    else
        ExactBlob::give(context, number);
}

template <class Operation>
void arithmetic(sqlite3_context* context, Arguments arguments) {
    give(context, Operation()(numberOf(arguments[0]), numberOf(arguments[1])));
}

void round(sqlite3_context* context, Arguments arguments) {
    give(context, numberOf(arguments[0]).rounded(sqlite3_value_int(arguments[1])));
}

// Gives a blob even for a small whole number. SQLite sorts any blob after any number, so values
// compared with one another must all be in this form.
void exact(sqlite3_context* context, Arguments arguments) {
    ExactBlob::give(context, numberOf(arguments[0]));
}

/// The arguments are those of fitCall().
void fit(sqlite3_context* context, Arguments arguments) {
    const auto name = [&](int index) { return Name(valueOf(arguments[index]).toText()); };
    const auto number = [&](int index) { return sqlite3_value_int(arguments[index]); };
    // Arguments 1 to 6 are table, name, kind, width, decimals and nullable, in the order in which
    // `fitCall` binds them.
    const ColumnDef column{name(1), name(2), Kind(number(3)), number(4), number(5), number(6) != 0};
    const Value value = column.fit(valueOf(arguments[0]));
    if (value.is<Decimal>() || value.is<bool>()) {
        const Decimal held = value.toDecimal();
        // Unlike `give`, this never returns a blob: a fraction goes out as a double even if digits
        // are lost. A null value sets no result, which SQLite takes as NULL.
        wholeOf(held) ? give(context, held) : sqlite3_result_double(context, held.toDouble());
    } else if (!value.isNull()) {
        const QByteArray text = value.toText().toUtf8();
        sqlite3_result_text64(context, text.constData(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
}

/// Nearly every stored number is a whole count of ten-thousandths, and those are added as integers.
struct Total {
    static constexpr int scale = 4;
    static constexpr qint64 unit = 10'000;

    // The largest 64-bit integer times 10,000 is about 9.2 * 10^22, so 128 bits leave room for
    // more than 10^15 of them.
    Units units = 0;
    Decimal others;

    void add(sqlite3_value* value) {
        const int type = sqlite3_value_type(value);
        if (type == SQLITE_INTEGER) {
            units += Units(sqlite3_value_int64(value)) * unit;
            return;
        }
        if (type == SQLITE_FLOAT) {
            const double number = sqlite3_value_double(value);
            const double count = std::rint(number * unit);
            // 12.5 gives 125,000, which divides back to 12.5 and is added as an integer; 0.00001
            // rounds to 0, fails the comparison and goes to `others`. Below 10^15 a double holds
            // each count exactly.
            if (std::abs(count) < 1e15 && count / unit == number) {
                units += qint64(count);
                return;
            }
        }
        others += numberOf(value);
    }
};

/// SQLite's memory is zeroed, which is an empty Total, but is not aligned for 128 bits.
Total& totalOf(sqlite3_context* context) {
    // The extra bytes let `std::align` move the start to an aligned address within the block.
    // SQLite returns the same block for each row of a group, so the same Total is found again. No
    // destructor runs on it, so its members must own nothing that needs freeing.
    size_t space = sizeof(Total) + alignof(Total);
    void* memory = sqlite3_aggregate_context(context, int(space));
    if (!memory)
        throw std::bad_alloc();
    return *static_cast<Total*>(std::align(alignof(Total), sizeof(Total), memory, space));
}

void addToSum(sqlite3_context* context, Arguments arguments) {
    totalOf(context).add(arguments[0]);
}

// For a group without rows the memory is first asked for here and is zeroed, so the sum is 0,
// where SQL's own SUM would give NULL.
void finishSum(sqlite3_context* context, Arguments) {
    const Total& total = totalOf(context);
    give(context, Decimal::scaled(total.units, Total::scale) + total.others);
}

template <void (*function)(sqlite3_context*, Arguments)>
void guarded(sqlite3_context* context, int count, sqlite3_value** arguments) {
    // SQLite calls this from C, and an exception must not pass through its frames. The exception
    // itself is kept, since SQLite carries just the message.
    try {
        function(context, {arguments, size_t(count)});
    } catch (const std::exception& error) {
        *static_cast<std::exception_ptr*>(sqlite3_user_data(context)) = std::current_exception();
        sqlite3_result_error(context, error.what(), -1);
    }
}

int compareTexts(void*, int sizeA, const void* a, int sizeB, const void* b) {
    return big5::compareUtf8({static_cast<const char*>(a), size_t(sizeA)},
                             {static_cast<const char*>(b), size_t(sizeB)});
}

} // namespace

// SQLite holds the address of `failure` as user data, so it must outlive the use of these
// functions on the connection. The result is SQLite's code, and the first failing registration
// ends the work.
int registerFunctions(sqlite3* database, std::exception_ptr& failure) {
    struct Function {
        const char* name;
        int arguments;
        void (*call)(sqlite3_context*, int, sqlite3_value**);
    };
    static constexpr Function functions[] = {
        {"dec_add", 2, guarded<arithmetic<std::plus<>>>},
        {"dec_sub", 2, guarded<arithmetic<std::minus<>>>},
        {"dec_mul", 2, guarded<arithmetic<std::multiplies<>>>},
        {"dec_div", 2, guarded<arithmetic<std::divides<>>>},
        {"dec_round", 2, guarded<round>},
        {"dec_exact", 1, guarded<exact>},
        {"fit", 7, guarded<fit>},
    };
    // Deterministic promises the same result for the same arguments, which lets SQLite evaluate a
    // constant call once.
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    for (const auto& [name, arguments, call] : functions)
        if (const int result = sqlite3_create_function(database, name, arguments, flags, &failure, call, {}, {}))
            return result;
    if (const int result =
            sqlite3_create_function(database, "dec_sum", 1, flags, &failure, {}, guarded<addToSum>,
                                    [](sqlite3_context* context) { guarded<finishSum>(context, 0, nullptr); }))
        return result;
    return sqlite3_create_collation(database, "big5", SQLITE_UTF8, nullptr, compareTexts);
}

// The parameters of `term` come before the six of the column, as its text does, so the
// placeholders stay in step.
Sql fitCall(const ColumnDef& column, const Term& term) {
    return Sql{"fit("} << term.sql()
                       << Sql{", ?, ?, ?, ?, ?, ?)",
                              {column.table.toString(), column.name.toString(), int(column.kind), column.width,
                               column.decimals, column.nullable}};
}

Value valueOf(sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return qint64(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return Decimal::fromDouble(sqlite3_value_double(value));
    case SQLITE_BLOB:
        // Any blob of exactly this size is read as a number; one of another size is read as text
        // below.
        if (sqlite3_value_bytes(value) == ExactBlob::size)
            return ExactBlob::take(static_cast<const quint8*>(sqlite3_value_blob(value)));
        break;
    }
    // The text is asked for before its size, because that call may convert the value and the size
    // must be that of the UTF-8 form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    const int size = sqlite3_value_bytes(value);
    return size == 0 ? QString() : QString::fromUtf8(text, size);
}

std::optional<qint64> wholeOf(const Decimal& number) {
    const Decimal whole = number.truncated();
    // A whole number beyond 64 bits changes in the cast and gives nothing, as does 5.5, while 5.00
    // gives 5.
    if (whole.units() != qint64(whole.units()) || (number.scale() > 0 && whole != number))
        return {};
    return qint64(whole.units());
}

} // namespace qnvex
