#pragma once
// How many values an enumeration declares, for the random draws over all of its values.
// The values run from 0 in declaration order, so the count is all a draw needs:
//   template <> struct EnumCount<BuffType> { static constexpr int value = 6; };

template <typename T>
struct EnumCount {
    static_assert(sizeof(T) == 0,
                  "EnumCount<T>: specialise EnumCount for this enumeration with its number of declared values");
};

template <typename T>
inline constexpr int kEnumCount = EnumCount<T>::value;
