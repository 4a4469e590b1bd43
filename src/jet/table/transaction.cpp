/*
 * Tracks one engine statement through four states, so that many calls to beginStatement() open it
 * only once. Idle becomes Open at the first statement; a failure or abandon() leads to Failed, and
 * commit() leads to Done. The database is told to abandon only from Open, or when its own commit
 * fails.
 */
#include "jet/table/transaction.h"

namespace jet {

base::Status Transaction::beginStatement() {
    switch (state_) {
        case State::Idle:
            // If this fails the state stays Idle, so a later statement may try again and abandon()
            // has nothing to drop.
            BASE_RETURN_IF_ERROR(database_.beginStatement());
            state_ = State::Open;
            return base::Status::Ok();
        case State::Open:
            return base::Status::Ok();
        case State::Failed:
            return base::Status::InvalidArgument("the transaction was abandoned after a failed statement");
        case State::Done:
            break;
    }
    return base::Status::InvalidArgument("the transaction has ended");
}

// The statement's changes wait for the transaction's commit.
base::Status Transaction::commitStatement() { return base::Status::Ok(); }

// The engine cannot drop one statement of several, so a failed one takes them all.
void Transaction::abandonStatement() {
    if (state_ == State::Open) database_.abandonStatement();
    if (state_ != State::Done) state_ = State::Failed;
}

base::Status Transaction::commit() {
    switch (state_) {
        // No statement ever began, so there is nothing to commit and the database isn't called.
        case State::Idle:
            state_ = State::Done;
            return base::Status::Ok();
        case State::Open: {
            // Set before the commit, so that the destructor's abandon() leaves the database alone
            // whatever the outcome; a failed commit is dropped here instead.
            state_ = State::Done;
            base::Status committed = database_.commitStatement();
            if (!committed.ok()) database_.abandonStatement();
            return committed;
        }
        case State::Failed:
            return base::Status::InvalidArgument("the transaction was abandoned after a failed statement");
        case State::Done:
            break;
    }
    return base::Status::InvalidArgument("the transaction has ended");
}

void Transaction::abandon() {
    if (state_ == State::Open) database_.abandonStatement();
    if (state_ != State::Done) state_ = State::Failed;
}

}  // namespace jet
