// The stretches of each invoice book that the handlers issue. The books themselves are entered in their own form.

#include "framework/forms.h"
#include "invoices/books/forms.h"
#include "invoices/refusals.h"
#include "masterdata/shared/small_forms.h"
#include "schema/tables/company.h"
#include "schema/tables/recpitem.h"
#include "schema/tables/recpseq.h"
#include "schema/tables/saletype.h"
#include "schema/tables/waker.h"
#include "schema/views.h"

namespace qnvex::invoices {
namespace {

// Shows the book's own boxes read-only above a grid of its stretches; beforeSave completes each
// line from those boxes.
class HandlersForm : public RecordForm {
public:
    explicit HandlersForm(FormContext context)
        : RecordForm(std::move(context), {
                                             .caption = "發票經辦人管系統",
                                             .source = views::recpseq_v,
                                             .key = recpseq::tradeno,
                                             .searchForm = "recpisfmt",
                                             .browseForm = "lookrecpbrs",
                                             .adjustable = false,
                                         }) {
        using namespace recpitem;
        // recpitem is opened here, so a bare name such as taxmark means the stretch's column. The
        // book's columns stay qualified, since titleno exists in both tables.
        arrange(stack({
            rows({{field(recpseq::tradeno, "序號").readOnly(), field(recpseq::titleno, "公司代號").readOnly(),
                   lookedUp(company::titlename, "公司名稱", recpseq::titleno)},
                  {field(recpseq::brecpmoth, "始迄月份").readOnly(), field(recpseq::erecpmoth, "~").readOnly()},
                  {field(recpseq::rphead3, "三聯字軌").readOnly(), field(recpseq::init3, "啟始號碼").readOnly(),
                   field(recpseq::final3, "終止號碼").readOnly()},
                  {field(recpseq::rphead2, "二聯字軌").readOnly(), field(recpseq::init2, "啟始號碼").readOnly(),
                   field(recpseq::final2, "終止號碼").readOnly()}}),
            grid(stretches_,
                 {.columns = {masterdata::linePosition(line_no),
                              dropDown(taxmark, "稅別", {{1, "三聯"}, {2, "二聯"}, {3, "零稅"}}), field(taxno, "稅碼"),
                              field(brecpno, "啟始號碼"), field(erecpno, "終止號碼"),
                              combo(wakerno, "經辦人", listOf(waker::wakerno, waker::wakename)),
                              combo(typeno, "銷售型態", listOf(saletype::typeno, saletype::tname)),
                              field(brecpmonth, "始月份"), field(erecpmonth, "迄月份"), field(mnote, "備註").wide()},
                  .required = brecpno}),
        }));
    }

private:
    /// A stretch serves the book's company and, unless it says otherwise, the book's months.
    void beforeSave() override {
        using namespace recpitem;
        for (Row& line : stretches_) {
            // An end equal to the start is a stretch of one number. One bad line refuses the whole
            // save, though the lines before it have already been completed in the grid.
            if (line[erecpno] < line[brecpno])
                throw Refusal(refusals::lastBeforeFirst, BoxKind::stop);
            // The company is overwritten at each save; the months below are filled only where
            // blank.
            line.set(titleno, get(recpseq::titleno));
            // In a book of 11309 to 11310, a line with only the last month 11309 becomes 11309 to
            // 11309. left cuts the book's month to the width of the line's column.
            if (line[brecpmonth].isEmpty())
                line.set(brecpmonth, get(recpseq::brecpmoth).left(brecpmonth.width));
            if (line[erecpmonth].isEmpty())
                line.set(erecpmonth, get(recpseq::erecpmoth).left(erecpmonth.width));
        }
    }

    // Bound before the constructor body runs, which the grid laid out there relies on.
    Cursor& stretches_ = addLines(views::recpitem_v, recpitem::brecpno);
};

std::unique_ptr<Form> handlersForm(FormContext context) {
    // Books are made in their own form, so the rights to add and remove are taken away before the
    // form is built and receives the context.
    context.rights = context.rights.without(Right::add).without(Right::remove);
    return std::make_unique<HandlersForm>(std::move(context));
}

} // namespace

void registerHandlers(FormRegistry& forms) {
    // Registered through a factory and not by type, because building HandlersForm directly would
    // skip the cut of the rights in handlersForm.
    forms.addFactory("recpitem", handlersForm);
}

} // namespace qnvex::invoices
