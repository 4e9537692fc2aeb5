// 客戶整批郵件發送 and 廠商整批郵件發送: one mail to each chosen customer or supplier, by code range, list or the
// partners of a bulk-mail register. The preview lists the recipients; after the clerk confirms their count each is sent
// its own mail, and each gets its line of the activity log and of the list, sent or why not.

#include "core/mail/mail.h"
#include "core/settings/links.h"
#include "framework/forms.h"
#include "masterdata/mail/mail.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/partners/search.h"
#include "masterdata/shared/choosers.h"
#include "schema/catalogue.h"
#include "schema/tables/ctm.h"
#include "schema/tables/post.h"
#include "schema/tables/psitem.h"
#include "schema/tables/psitem1.h"
#include "schema/tables/sup.h"

namespace qnvex::masterdata {
namespace {

constexpr auto mailFrom = textColumn("mailfrom", 60);
constexpr auto subject = textColumn("subject", 100);
constexpr auto body = memoColumn("body");
constexpr auto attachment = textColumn("attach", 254);
constexpr auto outcome = textColumn("outcome", 120);

constexpr auto noAddress = "無電子郵件地址";

/// Customers or suppliers: the one form's two profiles.
struct Partners {
    const char* caption;
    const char* noun;
    Column<QString> code, name, email;
    Range (*range)();
    Item (*list)(const ColumnDef&, const QString&);
    /// The code's column in the lines of a bulk-mail register.
    Column<QString> registered;
    Column<QString> registerNumber;
    Query (*book)(Session&);
};

const Partners customers{
    "客戶整批郵件發送",
    "客戶",
    ctm::ctmno,
    ctm::ctmname,
    ctm::email,
    [] { return customerRange(); },
    [](const ColumnDef& column, const QString& caption) { return customerList(column, caption); },
    psitem1::ctmno,
    psitem1::tradeno,
    [](Session& session) { return visibleCustomers(session); },
};

const Partners suppliers{
    "廠商整批郵件發送",
    "廠商",
    sup::supno,
    sup::supname,
    sup::email,
    [] { return supplierRange(); },
    [](const ColumnDef& column, const QString& caption) { return supplierList(column, caption); },
    psitem::supno,
    psitem::tradeno,
    [](Session&) { return from(sup::table); },
};

/// The account of the settings, where it is an address, is the usual sender.
Value accountAsSender(Session& session) {
    const QString account = session.settings[setting::mailAccount];
    return account.contains(u'@') ? account : QString();
}

class BatchMailForm : public Form {
public:
    BatchMailForm(FormContext context, const Partners* profile)
        : Form(std::move(context), profile->caption), partners_(*profile),
          recipients_({profile->code, profile->name, profile->email, outcome}) {
        const Partners& partners = partners_;
        const auto chooseAttachment = [this](Entry& at) {
            if (const auto path = prompter.chooseFile({.prompt = "請選擇附件檔案", .start = at.row[attachment]}))
                at.row.set(attachment, *path);
        };
        const QString noun = partners.noun;
        arrange(stack({
            rows({
                {partners.range()},
                {partners.list(partners.code, "指定" + noun)},
                {key(post::tradeno, "大宗郵件單號", {post::tradeno, "seekpost"})
                     .tip("只寄給此大宗郵件單之" + noun + ",空白為全部")},
                {field(mailFrom, "寄  件  人").initially(accountAsSender).wide()},
                {field(subject, "主      旨").wide()},
                {field(body, "內      容").lines(5).wide()},
                {field(attachment, "附      件").wide().tip("按滑鼠二下可選擇檔案").onDoubleClick(chooseAttachment)},
            }),
            beside({
                button("螢幕預視", [this] { showRecipients(); }).named("previewbtn").hotKey('V').icon(Icon::preview),
                gap(),
            }),
            grid(recipients_, {.columns = {field(partners.code, noun + "代號"), field(partners.name, noun + "名稱"),
                                           field(partners.email, "電子郵件").wide(), field(outcome, "傳送結果").wide()},
                               .use = GridSpec::Use::list,
                               .shownLines = 10}),
            beside({
                button("開始傳送", [this] { send(); }).named("okbtn").hotKey('S').icon(Icon::mail).enabledIf([this] {
                    return !recipients_.empty() && rights.allows(Right::edit);
                }),
                gap(),
                leaveButton([this] { cancel(); }),
            }),
        }));
    }

private:
    void showRecipients() {
        const Criteria criteria = criteriaOf(*this);
        Condition wanted = criteria.chosen(partners_.code);
        if (criteria.isFilled(post::tradeno))
            wanted = wanted && oneOf(partners_.code, from(tableOf(partners_.registered))
                                                         .select({partners_.registered})
                                                         .where(partners_.registerNumber == criteria[post::tradeno]));
        WorkTable found(recipients_.shape());
        found.append(session.store.fetch(partners_.book(session)
                                             .where(wanted)
                                             .select({partners_.code, partners_.name, partners_.email})
                                             .orderBy({partners_.code})));
        for (Row& row : found)
            if (row[partners_.email].trimmed().isEmpty())
                row.set(outcome, noAddress);
        const bool none = found.empty();
        recipients_ = std::move(found);
        Grid::of(*this).select(0);
        refresh();
        if (none)
            throw Refusal("無此資料", BoxKind::information);
    }

    void send() {
        if (get(mailFrom).trimmed().isEmpty())
            throw Refusal("請輸入寄件人", BoxKind::stop);
        if (get(subject).trimmed().isEmpty())
            throw Refusal("請輸入主旨", BoxKind::stop);
        const QString attached = get(attachment).trimmed();
        if (!attached.isEmpty() && !QFileInfo(attached).isFile())
            throw Refusal("附件檔案不存在: " + attached, BoxKind::stop);

        std::vector<Mail> mails;
        std::vector<Row*> addressed;
        for (Row& row : recipients_)
            if (!row[partners_.email].trimmed().isEmpty()) {
                mails.push_back({get(mailFrom).trimmed(), row[partners_.email].trimmed(), get(subject), get(body),
                                 attached.isEmpty() ? QStringList() : QStringList{attached}});
                addressed.push_back(&row);
            }
        const qsizetype without = qsizetype(recipients_.size() - mails.size());
        if (mails.empty())
            throw Refusal(QString("所選%1皆無電子郵件地址").arg(partners_.noun), BoxKind::stop);
        QString question = QString("共 %1 封郵件將傳送").arg(mails.size());
        if (without)
            question += QString("(%1 位%2無電子郵件地址不寄)").arg(without).arg(partners_.noun);
        if (!prompter.confirm(question + ",確定傳送?"))
            return;

        const auto outcomes = sendEachMail(session, mails);
        if (!outcomes)
            return;
        qsizetype sent = 0;
        for (size_t at = 0; at < addressed.size(); ++at) {
            const QString& failure = (*outcomes)[qsizetype(at)];
            addressed[at]->set(outcome, failure.isEmpty() ? QString("已傳送") : "未傳送: " + failure);
            sent += failure.isEmpty();
        }
        for (const Row& row : recipients_)
            session.insertlog({.program = windowTitle(),
                               .number = row[partners_.code],
                               .command = "okbtn",
                               .phase = row[outcome] == "已傳送" ? "郵件已傳送" : "郵件未傳送",
                               .remark = (row[partners_.email] + " " + row[outcome]).trimmed().left(254)});
        refresh();
        prompter.inform(QString("傳送完畢,已傳送 %1 封,未傳送 %2 封").arg(sent).arg(recipients_.size() - sent));
    }

    const Partners& partners_;
    WorkTable recipients_;
};

} // namespace

void registerBatchMail(FormRegistry& forms) {
    forms.add<BatchMailForm>("mailctm", &customers);
    forms.add<BatchMailForm>("mailsup", &suppliers);
}

} // namespace qnvex::masterdata
