#pragma once

namespace vesk {

class TDbConnection;

/// Guards one unit of work: begins a transaction on construction (a savepoint when one is
/// already open), `Commit` makes it permanent, and the destructor rolls back whatever was not
/// committed. Never throws.
class TTransaction {
public:
    explicit TTransaction(TDbConnection& connection);
    ~TTransaction();
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;

    /// False when nothing could begin (no connection, or the enclosing transaction is lost).
    [[nodiscard]] bool Active() const { return active_; }
    /// False when the work did not reach the database (lost connection, transaction ended by
    /// the server) or the guard is not active. Either way the guard is done afterwards.
    [[nodiscard]] bool Commit();
    /// Undoes the work now rather than at the end of the scope.
    void Rollback();

private:
    TDbConnection& connection_;
    bool active_ = false;
};

} // namespace vesk
