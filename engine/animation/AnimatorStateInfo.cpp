/*
 * Tests a name by comparing hashes, not text.
 */
#include "engine/animation/AnimatorStateInfo.h"

#include "engine/animation/Animator.h"

namespace eng {

bool AnimatorStateInfo::IsName(std::string_view name) const {
    // Without this, a name hashing to 0 would match an empty info.
    if (nameHash == 0) return false;
    const int hash = Animator::StringToHash(name);
    return hash == nameHash || hash == fullPathHash;
}

}  // namespace eng
