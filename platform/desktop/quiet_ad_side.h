// The desktop program's own advertising side, its default: there are no ads
// on the desktop, so every static method of the advertising class answers
// and does nothing, and the banner height is "0". The game then runs as it
// does with an SDK that has nothing to show, with no failed lookups to log.
#pragma once

/// Defines every method of Bannerly's class on engine::JniHelper::simulated()
/// as a quiet no-op ("bannerHeight" answers "0"). Safe to call again.
void registerQuietAdSide();
