#pragma once

#include <string>

#include "debug/DebugManager.h"
#include "effects/EffectManager.h"
#include "effects/transitions/ExchangeEffect.h"
#include "objects/ObjectManager.h"
#include "objects/ObjectRef.h"
#include "util/FactoryRegistrar.h"

namespace Effects {

// What the Start and End tags of a transition family create. A partner
// draws nothing; it holds the family's main effect through a checked
// reference, since the main may be removed first (a clear naming it, a
// reveal that came before the cover ended). A partner whose main went after
// it found it takes finished := 1, the value it would have copied.
template <class Main>
class ExchangePartner : public ExchangeEffect {
public:
    ExchangePartner() { phase = 2; }

    void Initialize() override {}
    void Finalize() override
    {
        m_main.Reset();
        ExchangeEffect::Finalize();
    }
    void Draw() override {}

protected:
    void Hold(Main* main)
    {
        m_main = Objects::ObjectRef<Main>(main);
        SetFamily(main->GetSerial());
    }
    // The main while the manager holding this partner still holds it.
    Main* LiveMain()
    {
        if (m_main.IsEmpty())
            return nullptr;
        Main* main = m_main.Get(ActingObjects());
        if (main == nullptr) {
            m_main.Reset();
            finished = 1;
        }
        return main;
    }

private:
    Objects::ObjectRef<Main> m_main;
};

// Creates the main effect on layer 24, just before itself, and finishes
// with it. The main acts on this partner's scene.
template <class Main>
class ExchangeStartEffect : public ExchangePartner<Main> {
public:
    void Initialize() override
    {
        EffectManager* effects = EffectManager::GetInstance();
        Objects::ObjectManager* objects = this->ActingObjects();
        Effect* created = effects != nullptr && objects != nullptr
                              ? effects->CreateEffect(Main::RegisteredName, "最前面",
                                                      PassesArgument() ? this->GetArgument() : std::string(),
                                                      this->ActingScene())
                              : nullptr;
        Main* main = dynamic_cast<Main*>(created);
        if (main == nullptr) {
            // Without a main nothing would ever finish the partner, and a
            // waiting scenario would hang on it.
            if (created != nullptr) {
                created->Finalize();
                delete created;
            }
            this->ReportBadArgument(std::string(Main::RegisteredName) + "を作成できません。");
            this->finished = 1;
            return;
        }
        objects->Add(main, ExchangeEffect::Layer);
        this->Hold(main);
        Prepare(*main);
    }
    void Update() override
    {
        if (Main* main = this->LiveMain())
            this->finished = Finished(*main) ? 1 : 0;
    }

protected:
    // The colour families hand their own argument, the colour, to the main.
    virtual bool PassesArgument() const { return false; }
    // The family's own start (the panels' queue, the cover movie).
    virtual void Prepare(Main&) {}
    virtual bool Finished(const Main& main) const { return main.IsFinished(); }
};

// Finds the last main of its family on layer 24 and asks it to end; finished
// at once without one. Releases the text box's input lock when it goes.
template <class Main>
class ExchangeEndEffect : public ExchangePartner<Main> {
public:
    void Initialize() override
    {
        Objects::ObjectManager* objects = this->ActingObjects();
        Main* main = objects != nullptr
                         ? dynamic_cast<Main*>(objects->FindInLayer(ExchangeEffect::Layer, Main::RegisteredName))
                         : nullptr;
        if (main == nullptr) {
            this->finished = 1;
            return;
        }
        this->Hold(main);
        Request(*main);
    }
    void Update() override
    {
        if (Main* main = this->LiveMain()) {
            FollowUp(*main);
            this->finished = main->IsFinished() ? 1 : 0;
        }
    }
    void Finalize() override
    {
        if (!m_lockReleased) {
            m_lockReleased = true;
            this->ReleaseInputLock();
        }
        ExchangePartner<Main>::Finalize();
    }

protected:
    // The family's ending request, made when the End tag starts.
    virtual void Request(Main& main) = 0;
    // What the request still has to do in later updates (the black-out's
    // request waits for the cover to complete).
    virtual void FollowUp(Main&) {}

private:
    bool m_lockReleased = false;
};

// Registers a family's main (under its own name) and its two partners.
template <class Main, class Start, class End>
class FamilyRegistrar {
public:
    FamilyRegistrar(std::string_view startName, std::string_view endName) noexcept
        : m_main(Main::RegisteredName, &Utility::CreateInstance<Effect, Main>),
          m_start(startName, &Utility::CreateInstance<Effect, Start>),
          m_end(endName, &Utility::CreateInstance<Effect, End>)
    {
    }

private:
    Utility::FactoryRegistrar<Effect> m_main;
    Utility::FactoryRegistrar<Effect> m_start;
    Utility::FactoryRegistrar<Effect> m_end;
};

} // namespace Effects
