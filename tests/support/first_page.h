#pragma once

#include "core/server/moving.h"
#include "framework/kinds/report_form.h"
#include "platform/store/odbc/odbc_connection.h"
#include "support/server_session.h"
#include "support/test_database.h"
#include "support/test_firm.h"

namespace qnvex {

/// Moves the firm's books to a new database of the test server, where every form opened after works, and gives its
/// store.
inline Store& moveBooksToTestServer(TestFirm& firm) {
    pointAt(firm.session, newTestDatabase());
    moveBooksToServer(firm.session);
    firm.settings.set(setting::dataRoute, "SQL");
    return firm.session.books().store;
}

/// How many rows the server gives for the report of the form to its first page: the count and the first part of a
/// report that streams its rows, and every row of one that holds them.
inline qint64 rowsToFirstPage(Form& form, Store& server) {
    const auto& connection = dynamic_cast<const OdbcConnection&>(server.connection());
    const qint64 before = connection.traffic().rows;
    const Report report = dynamic_cast<ReportForm&>(form).gather(ReportForm::Gathering::forLayout);
    if (report.stream) {
        report.stream->count();
        report.stream->read({});
    }
    return connection.traffic().rows - before;
}

} // namespace qnvex
