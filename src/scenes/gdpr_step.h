#pragma once

namespace rj {
class Scene;
}

/// The consent scene "GDPRStep": the edited choices, the ad-consent
/// controller and a screen canvas with the four consent panels (consent,
/// more information, settings, analytics warning), their switches and
/// buttons wired to the Consent operations.
void BuildGDPRStep(rj::Scene& scene);
