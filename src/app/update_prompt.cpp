/*
 * Turns the outcome of a check into calls on UpdateUser; only an accepted offer returns false.
 */
#include "app/update_prompt.h"

namespace app {

bool PresentUpdate(const net::UpdateOutcome& outcome, UpdateUser& user) {
    switch (outcome.kind) {
        case net::UpdateOutcome::Kind::NothingNew: return true;
        case net::UpdateOutcome::Kind::Unreachable:
            user.reportFailure(UpdateTexts::kFailure, UpdateTexts::kFailureTitle);
            return true;
        case net::UpdateOutcome::Kind::Offer: break;
    }
    // The sound has to start first, because askYesNo returns only with the answer. Version and
    // notes are appended to the question byte for byte.
    user.playUpdateSound();
    std::string question(UpdateTexts::kQuestionBefore);
    question.append(outcome.version).append(UpdateTexts::kQuestionAfter).append(outcome.notes);
    if (!user.askYesNo(question, UpdateTexts::kQuestionTitle)) return true;
    user.openAddress(outcome.download);
    return false;
}

}  // namespace app
