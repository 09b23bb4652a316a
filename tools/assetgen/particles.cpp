/*
 * Renders a particle style as the text of an XML property list. The style selects an Emitter,
 * which starts from common defaults and has only the differing fields overridden; its fields are
 * then formatted as key and value elements and wrapped in the property list's header and footer.
 * Nothing is random and no state is kept between calls. A new emitter setting takes both a field
 * and a line that emits it, or it never reaches the output.
 */
#include "tools/assetgen/particles.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace assetgen {

namespace {

// The defaults describe white particles that leave in every direction and fade out over about a
// second. A field that a style does not set is still written, with its default. Each variance is
// the spread to either side of its base value: speed 100 with variance 30 means 70 to 130.
struct Emitter {
    int emitterType = 0;  // 0 gravity, 1 radial
    int maxParticles = 100;
    // In seconds; -1 marks an emitter that does not stop by itself.
    double duration = -1;
    double angle = 90, angleVariance = 360;
    double speed = 100, speedVariance = 30;
    double life = 1, lifeVariance = 0.3;
    // The order is red, green, blue, alpha, from 0 to 1, and must match the channel names in
    // particlePlist. Start alpha 1 and finish alpha 0 give the fade-out.
    double start[4] = {1, 1, 1, 1}, startVar[4] = {0, 0, 0, 0};
    double finish[4] = {1, 1, 1, 0}, finishVar[4] = {0, 0, 0, 0};
    double startSize = 24, startSizeVariance = 8, finishSize = 8, finishSizeVariance = 0;
    double gravityx = 0, gravityy = 0;
    double radialAcceleration = 0, radialAccelVariance = 0;
    double tangentialAcceleration = 0, tangentialAccelVariance = 0;
    double sourceVarX = 0, sourceVarY = 0;
    // These shape the motion of radial emitters only; for gravity emitters they stay 0 but are
    // written all the same.
    double maxRadius = 0, maxRadiusVariance = 0, minRadius = 0, rotatePerSecond = 0,
           rotatePerSecondVariance = 0;
    double rotationStart = 0, rotationStartVariance = 0, rotationEnd = 0, rotationEndVariance = 0;
    int blendSource = 770, blendDestination = 1;  // GL_SRC_ALPHA, GL_ONE: additive glow
};

// There is no default case, so a style without a case of its own would get the plain defaults.
Emitter emitterFor(ParticleStyle style) {
    Emitter e;
    switch (style) {
        case ParticleStyle::cover:  // a gentle endless sparkle drifting up over the screen
            e.maxParticles = 60, e.duration = -1, e.angle = 90, e.angleVariance = 30;
            e.speed = 40, e.speedVariance = 20, e.life = 3, e.lifeVariance = 1;
            // The position variance spreads births over an area of 660 by 760. At average speed
            // straight up a particle climbs about 40 * 3 + 10 * 9 / 2 = 165 in its three seconds.
            e.sourceVarX = 330, e.sourceVarY = 380, e.gravityy = 10;
            e.start[0] = 1, e.start[1] = 0.95, e.start[2] = 0.7, e.start[3] = 0.9;
            e.startVar[0] = 0.2, e.startVar[1] = 0.2, e.startVar[2] = 0.3;
            e.startSize = 22, e.startSizeVariance = 12, e.finishSize = 4;
            e.rotationEnd = 180, e.rotationEndVariance = 90;
            break;
        case ParticleStyle::celebration:  // confetti-coloured fountain of stars
            e.maxParticles = 150, e.duration = 10, e.angle = 90, e.angleVariance = 50;
            // Straight up, a star slows to a stop after 320 / 380 = 0.84 seconds, about 135 above
            // the source. Over its 1.8 seconds it ends about 40 below where it began, which makes
            // the arc of a fountain.
            e.speed = 320, e.speedVariance = 90, e.gravityy = -380, e.life = 1.8,
            e.lifeVariance = 0.6;
            e.sourceVarX = 120, e.sourceVarY = 10;
            e.start[0] = 1, e.start[1] = 0.6, e.start[2] = 0.3, e.start[3] = 1;
            // The wide spread on each colour channel mixes the confetti colours: green starts at
            // 0.6 and can drop to 0.1.
            e.startVar[0] = 0.5, e.startVar[1] = 0.5, e.startVar[2] = 0.5;
            e.startSize = 30, e.startSizeVariance = 10, e.finishSize = 12;
            e.rotationEnd = 360, e.rotationEndVariance = 180;
            break;
        case ParticleStyle::cleanBurst:  // a soft white-blue ring that bursts out and fades
            e.maxParticles = 80, e.duration = 0.25, e.speed = 260, e.speedVariance = 60;
            // The negative radial acceleration pulls particles back towards the source, so the
            // ring slows from 260 to 140 and ends about 120 out. The angle variance stays at its
            // default of 360 to keep the ring closed.
            e.life = 0.6, e.lifeVariance = 0.2, e.radialAcceleration = -200;
            e.start[0] = 0.8, e.start[1] = 0.95, e.start[2] = 1, e.start[3] = 1;
            e.finish[0] = 0.5, e.finish[1] = 0.8, e.finish[2] = 1, e.finish[3] = 0;
            e.startSize = 36, e.startSizeVariance = 12, e.finishSize = 6;
            break;
        case ParticleStyle::shellBurst:  // golden stars bursting out, falling under gravity
            e.maxParticles = 70, e.duration = 0.3, e.speed = 300, e.speedVariance = 80;
            // Gravity pulls a star down by 500 * 0.8 * 0.8 / 2 = 160 during its life, so stars
            // thrown sideways end well below the source while those thrown up are still above it.
            e.gravityy = -500, e.life = 0.8, e.lifeVariance = 0.2;
            e.start[0] = 1, e.start[1] = 0.85, e.start[2] = 0.3, e.start[3] = 1;
            e.finish[0] = 1, e.finish[1] = 0.5, e.finish[2] = 0.1, e.finish[3] = 0;
            e.startSize = 30, e.startSizeVariance = 10, e.finishSize = 10;
            e.rotationEnd = 270, e.rotationEndVariance = 90;
            break;
        case ParticleStyle::arrival:  // a quick green puff where a dealt piece lands
            e.maxParticles = 40, e.duration = 0.3, e.speed = 140, e.speedVariance = 40;
            // With no gravity and a short life a particle travels only about 140 * 0.45 = 63,
            // which keeps the puff close to the piece.
            e.life = 0.45, e.lifeVariance = 0.1;
            e.start[0] = 0.5, e.start[1] = 1, e.start[2] = 0.6, e.start[3] = 0.9;
            e.finish[0] = 0.3, e.finish[1] = 0.9, e.finish[2] = 0.4, e.finish[3] = 0;
            e.startSize = 26, e.startSizeVariance = 8, e.finishSize = 4;
            break;
        case ParticleStyle::coinTrail:  // coins streaming behind a moving emitter
            // Angle 270 points down, where the upward styles use 90.
            e.maxParticles = 60, e.duration = 1.5, e.angle = 270, e.angleVariance = 25;
            e.speed = 60, e.speedVariance = 20, e.life = 0.7, e.lifeVariance = 0.2;
            e.sourceVarX = 8, e.sourceVarY = 8, e.gravityy = -60;
            // A white start colour leaves the texture's own colours unchanged, so the coins begin
            // in their natural look.
            e.start[0] = 1, e.start[1] = 1, e.start[2] = 1, e.start[3] = 1;
            e.finish[0] = 1, e.finish[1] = 0.9, e.finish[2] = 0.5, e.finish[3] = 0;
            e.startSize = 28, e.startSizeVariance = 6, e.finishSize = 14;
            e.blendDestination = 771;  // GL_ONE_MINUS_SRC_ALPHA: coins are opaque sprites
            break;
        case ParticleStyle::winSparkle:  // twinkles all over the finished picture, for ever
            e.emitterType = 1, e.maxParticles = 120, e.duration = -1;
            // A radial emitter moves particles by radius and rotation, so the speed is left at its
            // default. The radius shrinks from about 300 to 20 over two seconds while the particle
            // turns about 60 degrees around the centre.
            e.maxRadius = 300, e.maxRadiusVariance = 60, e.minRadius = 20;
            e.rotatePerSecond = 30, e.rotatePerSecondVariance = 20;
            e.life = 2, e.lifeVariance = 0.8;
            e.start[0] = 1, e.start[1] = 1, e.start[2] = 0.8, e.start[3] = 1;
            e.startVar[0] = 0.1, e.startVar[1] = 0.3, e.startVar[2] = 0.5;
            e.startSize = 34, e.startSizeVariance = 14, e.finishSize = 2;
            e.rotationEnd = 360;
            break;
    }
    return e;
}

// Always four decimals, so 0.95 becomes 0.9500. Fixed notation prints every integer digit, and the
// buffer has room for about 26 of them, far more than the hundreds used here.
std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    return buf;
}

}  // namespace

std::string particlePlist(const ParticleRecipe& recipe) {
    const Emitter e = emitterFor(recipe.style);
    // A vector keeps the keys in the order they are added, so the calls below fix the order in the
    // file. Values are stored already wrapped in their type's element, which lets one loop print
    // them all.
    std::vector<std::pair<std::string, std::string>> keys;  // key, element
    auto real = [&](const char* k, double v) {
        keys.emplace_back(k, "<real>" + number(v) + "</real>");
    };
    auto integer = [&](const char* k, int v) {
        keys.emplace_back(k, "<integer>" + std::to_string(v) + "</integer>");
    };
    const char* channel[4] = {"Red", "Green", "Blue", "Alpha"};
    real("angle", e.angle);
    real("angleVariance", e.angleVariance);
    integer("blendFuncDestination", e.blendDestination);
    integer("blendFuncSource", e.blendSource);
    real("duration", e.duration);
    integer("emitterType", e.emitterType);
    // The name is built as a temporary that lives until the call returns, and real copies it into
    // keys before then. Index 3 gives "finishColorAlpha".
    for (int i = 0; i < 4; ++i)
        real(("finishColor" + std::string(channel[i])).c_str(), e.finish[i]);
    for (int i = 0; i < 4; ++i)
        real(("finishColorVariance" + std::string(channel[i])).c_str(), e.finishVar[i]);
    real("finishParticleSize", e.finishSize);
    real("finishParticleSizeVariance", e.finishSizeVariance);
    real("gravityx", e.gravityx);
    real("gravityy", e.gravityy);
    integer("maxParticles", e.maxParticles);
    real("maxRadius", e.maxRadius);
    real("maxRadiusVariance", e.maxRadiusVariance);
    real("minRadius", e.minRadius);
    real("particleLifespan", e.life);
    real("particleLifespanVariance", e.lifeVariance);
    real("radialAccelVariance", e.radialAccelVariance);
    real("radialAcceleration", e.radialAcceleration);
    real("rotatePerSecond", e.rotatePerSecond);
    real("rotatePerSecondVariance", e.rotatePerSecondVariance);
    real("rotationEnd", e.rotationEnd);
    real("rotationEndVariance", e.rotationEndVariance);
    real("rotationStart", e.rotationStart);
    real("rotationStartVariance", e.rotationStartVariance);
    real("sourcePositionVariancex", e.sourceVarX);
    real("sourcePositionVariancey", e.sourceVarY);
    // The source position is the same for all styles; a style sets only the spread around it.
    real("sourcePositionx", 0);
    real("sourcePositiony", 0);
    real("speed", e.speed);
    real("speedVariance", e.speedVariance);
    for (int i = 0; i < 4; ++i) real(("startColor" + std::string(channel[i])).c_str(), e.start[i]);
    for (int i = 0; i < 4; ++i)
        real(("startColorVariance" + std::string(channel[i])).c_str(), e.startVar[i]);
    real("startParticleSize", e.startSize);
    real("startParticleSizeVariance", e.startSizeVariance);
    real("tangentialAccelVariance", e.tangentialAccelVariance);
    real("tangentialAcceleration", e.tangentialAcceleration);
    // The texture name goes in as it is, with no XML escaping, so it must not contain an ampersand
    // or a less-than sign.
    keys.emplace_back("textureFileName", "<string>" + recipe.texture + "</string>");

    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    // A property list dictionary pairs each key with the element right after it, so the two must
    // be written together and in this order.
    for (const auto& [k, v] : keys) out += "\t<key>" + k + "</key>\n\t" + v + "\n";
    out += "</dict>\n</plist>\n";
    return out;
}

}  // namespace assetgen
