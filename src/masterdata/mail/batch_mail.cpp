// The batch mail and short messages to customers and suppliers: one mail or message to each chosen partner, by code
// range, list or the partners of a bulk-mail register. The preview lists the recipients; after the clerk confirms
// their count each is sent its own, and each gets its line of the activity log and of the list, sent or why not.

#include "core/mail/mail.h"
#include "core/mail/short_messages.h"
#include "core/settings/links.h"
#include "framework/forms.h"
#include "masterdata/mail/mail.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/refusals.h"
#include "masterdata/shared/choosers.h"
#include "masterdata/shared/search.h"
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
// A column of the recipient list only, not of the partner tables: no address, sent, or not sent
// with the reason.
constexpr auto outcome = textColumn("outcome", 120);

constexpr auto message = memoColumn("smsbody");

/// Customers or suppliers: the profiles of the one form.
struct Partners {
    const char* mailCaption;
    const char* messageCaption;
    const char* noun;
    Column<QString> code, name, email, mobile;
    // Plain function pointers, so the lambdas of the profiles must not capture anything. Each form
    // calls them to build boxes of its own.
    Range (*range)();
    Item (*list)(const ColumnDef&, const QString&);
    /// The code's column in the lines of a bulk-mail register.
    Column<QString> registered;
    // Must belong to the same table as `registered`: showRecipients takes the table from that
    // column and filters it by this one.
    Column<QString> registerNumber;
    // The query that the recipients are chosen from, to which showRecipients adds the conditions,
    // columns and order.
    Query (*book)(Session&);
};

// The forms keep a reference to their profile, so it has to outlive them, as this constant does.
const Partners customers{
    "客戶整批郵件發送",
    "客戶整批簡訊發送",
    "客戶",
    ctm::ctmno,
    ctm::ctmname,
    ctm::email,
    ctm::mobtel,
    [] { return customerRange(); },
    [](const ColumnDef& column, const QString& caption) { return customerList(column, caption); },
    psitem1::ctmno,
    psitem1::tradeno,
    [](Session& session) { return visibleCustomers(session); },
};

// The register keeps suppliers in psitem and customers in psitem1, so the two profiles must not
// swap these columns. The book here is the whole supplier table, while that of the customers goes
// through visibleCustomers.
const Partners suppliers{
    "廠商整批郵件發送",
    "廠商整批簡訊發送",
    "廠商",
    sup::supno,
    sup::supname,
    sup::email,
    sup::mobtel,
    [] { return supplierRange(); },
    [](const ColumnDef& column, const QString& caption) { return supplierList(column, caption); },
    psitem::supno,
    psitem::tradeno,
    [](Session&) { return from(sup::table); },
};

/// The account of the settings, where it is an address, is the usual sender.
Value accountAsSender(Session& session) {
    // A bare login name has no "@" and leaves the sender blank. sendMails then refuses until the
    // clerk fills it in.
    const QString account = session.settings[setting::mailAccount];
    return account.contains(u'@') ? account : QString();
}

enum class Channel { mail, message };

class BatchSendingForm : public Form {
public:
    // One form serves four uses. The channel settles once which address column, which texts and
    // which boxes it has, and the rest of the class goes by byMail_.
    BatchSendingForm(FormContext context, const Partners* profile, Channel channel)
        : Form(std::move(context), channel == Channel::mail ? profile->mailCaption : profile->messageCaption),
          partners_(*profile), byMail_(channel == Channel::mail), address_(byMail_ ? profile->email : profile->mobile),
          noAddress_(byMail_ ? "無電子郵件地址" : "無手機號碼"),
          recipients_({profile->code, profile->name, address_, outcome}) {
        const Partners& partners = partners_;
        // Cancelling the file dialog keeps the attachment that was there.
        const auto chooseAttachment = [this](Entry& at) {
            if (const auto path = prompter.chooseFile({.prompt = "請選擇附件檔案", .start = at.row[attachment]}))
                at.row.set(attachment, *path);
        };
        const QString noun = partners.noun;
        std::vector<Items> lines{
            {partners.range()},
            {partners.list(partners.code, "指定" + noun)},
            {key(post::tradeno, "大宗郵件單號", {post::tradeno, "seekpost"})
                 .tip("只寄給此大宗郵件單之" + noun + ",空白為全部")},
        };
        // The boxes differ by channel, so sendMails may read only the mail ones and sendMessages
        // only the message box.
        if (byMail_)
            lines.insert(
                lines.end(),
                {{field(mailFrom, "寄  件  人").initially(accountAsSender).wide()},
                 {field(subject, "主      旨").wide()},
                 {field(body, "內      容").lines(5).wide()},
                 {field(attachment, "附      件").wide().tip("按滑鼠二下可選擇檔案").onDoubleClick(chooseAttachment)}});
        else
            lines.push_back({field(message, "簡訊內容").lines(3).wide()});
        // Sending counts as previewed once the list has rows. send() works from that list and not
        // from the criteria, so criteria changed afterwards have no effect until the next preview.
        const PreviewRows buttons = previewRows({.preview = [this] { showRecipients(); },
                                                 .applyCaption = "開始傳送",
                                                 .apply = [this] { send(); },
                                                 .previewed = [this] { return !recipients_.empty(); },
                                                 .applyIcon = Icon::mail});
        arrange(stack({
            rows(lines),
            buttons.previewRow,
            grid(recipients_, {.columns = {field(partners.code, noun + "代號"), field(partners.name, noun + "名稱"),
                                           field(address_, byMail_ ? "電子郵件" : "手機號碼").wide(),
                                           field(outcome, "傳送結果").wide()},
                               .use = GridSpec::Use::list,
                               .shownLines = 10}),
            buttons.applyRow,
        }));
    }

private:
    void showRecipients() {
        const Criteria criteria = criteriaOf(*this);
        Condition wanted = criteria.chosen(partners_.code);
        // The register number narrows the chosen partners further and does not add any: a partner
        // must be within the code range or list and also on the register.
        if (criteria.isFilled(post::tradeno))
            wanted = wanted && oneOf(partners_.code, from(tableOf(partners_.registered))
                                                         .select({partners_.registered})
                                                         .where(partners_.registerNumber == criteria[post::tradeno]));
        // The new table takes the shape of the old one because the query does not select the
        // outcome column, which is needed just below.
        WorkTable found(recipients_.shape());
        found.append(session.store.fetch(partners_.book(session)
                                             .where(wanted)
                                             .select({partners_.code, partners_.name, address_})
                                             .orderBy({partners_.code})));
        // Partners without an address stay in the list with the reason, so the clerk sees who will
        // be left out.
        for (Row& row : found)
            if (row[address_].trimmed().isEmpty())
                row.set(outcome, noAddress_);
        // Has to be noted before the table is moved away on the next line.
        const bool none = found.empty();
        recipients_ = std::move(found);
        Grid::of(*this).select(0);
        refresh();
        // Thrown last, when the empty list has already replaced the earlier one, so recipients of
        // the previous preview can no longer be sent to.
        if (none)
            throw Refusal(refusals::noSuchData, BoxKind::information);
    }

    // The list holds pointers to rows of recipients_, so no row may be added or removed until the
    // outcomes are entered. With ten recipients of whom seven have an address, seven are sent to
    // and three are counted as without.
    void send() {
        std::vector<Row*> addressed;
        for (Row& row : recipients_)
            if (!row[address_].trimmed().isEmpty())
                addressed.push_back(&row);
        const qsizetype without = qsizetype(recipients_.size() - addressed.size());
        if (addressed.empty())
            throw Refusal(QString("所選%1皆%2").arg(partners_.noun, noAddress_), BoxKind::stop);
        // No value means that the clerk declined: the list stays as it was and nothing is logged.
        // Missing entries do not come back this way but are thrown as a Refusal.
        const auto outcomes = byMail_ ? sendMails(addressed, without) : sendMessages(addressed, without);
        if (!outcomes)
            return;
        qsizetype sent = 0;
        // The outcomes are matched to the recipients by position, so the senders must keep the
        // order of `addressed` and return one entry for each. An empty entry means sent, any other
        // text is the reason.
        for (size_t at = 0; at < addressed.size(); ++at) {
            const QString& failure = (*outcomes)[qsizetype(at)];
            addressed[at]->set(outcome, failure.isEmpty() ? QString("已傳送") : "未傳送: " + failure);
            sent += failure.isEmpty();
        }
        const QString what = byMail_ ? "郵件" : "簡訊";
        // Logs every recipient, those without an address included. The phase is told by comparing
        // the outcome with the exact text set above, so the two literals must change together.
        for (const Row& row : recipients_)
            session.insertlog({.program = windowTitle(),
                               .number = row[partners_.code],
                               .command = "okbtn",
                               .phase = what + (row[outcome] == "已傳送" ? "已傳送" : "未傳送"),
                               .remark = (row[address_] + " " + row[outcome]).trimmed().left(254)});
        refresh();
        // The second number covers failures and missing addresses alike: of ten recipients, seven
        // with an address and one failure among them, six are sent and four are not.
        prompter.inform(QString("傳送完畢,已傳送 %1 封,未傳送 %2 封").arg(sent).arg(recipients_.size() - sent));
    }

    /// Asks the clerk to confirm the count, which the partners without an address are not in.
    bool confirmed(qsizetype count, qsizetype without) {
        QString question = QString("共 %1 封%2將傳送").arg(count).arg(byMail_ ? "郵件" : "簡訊");
        // This part is left out when everybody has an address. With seven addressed and three
        // without, the question gives both numbers.
        if (without)
            question += QString("(%1 位%2%3不寄)").arg(without).arg(partners_.noun, noAddress_);
        return prompter.confirm(question + ",確定傳送?");
    }

    // Returns one outcome for each recipient, or no value if the clerk declines. The checks run
    // before the question, so only a complete mail comes up for confirmation.
    std::optional<QStringList> sendMails(const std::vector<Row*>& addressed, qsizetype without) {
        if (get(mailFrom).trimmed().isEmpty())
            throw Refusal("請輸入寄件人", BoxKind::stop);
        if (get(subject).trimmed().isEmpty())
            throw Refusal("請輸入主旨", BoxKind::stop);
        const QString attached = get(attachment).trimmed();
        // A folder is refused too, since only an existing file passes. Without an attachment the
        // test is skipped.
        if (!attached.isEmpty() && !QFileInfo(attached).isFile())
            throw Refusal("附件檔案不存在: " + attached, BoxKind::stop);
        if (!confirmed(qsizetype(addressed.size()), without))
            return std::nullopt;
        // Each partner gets a separate mail with a single address, so none sees the addresses of
        // the others.
        std::vector<Mail> mails;
        for (const Row* row : addressed)
            mails.push_back({get(mailFrom).trimmed(), (*row)[address_].trimmed(), get(subject), get(body),
                             attached.isEmpty() ? QStringList() : QStringList{attached}});
        return sendEachMail(session, mails);
    }

    // Keeps the same contract as sendMails, which lets send() treat both channels alike.
    std::optional<QStringList> sendMessages(const std::vector<Row*>& addressed, qsizetype without) {
        if (get(message).trimmed().isEmpty())
            throw Refusal("請輸入簡訊內容", BoxKind::stop);
        if (!confirmed(qsizetype(addressed.size()), without))
            return std::nullopt;
        std::vector<ShortMessage> messages;
        for (const Row* row : addressed)
            messages.push_back({(*row)[address_].trimmed(), get(message)});
        return sendEachShortMessage(session, messages);
    }

    // Members are initialized in the order of declaration: address_ and noAddress_ read byMail_,
    // and recipients_ takes address_ as one of its columns. Moving one of them up would make it
    // read an uninitialized member.
    const Partners& partners_;
    const bool byMail_;
    const Column<QString> address_;
    const QString noAddress_;
    // Replaced by each preview, and then filled by send() with the outcomes. The grid shows this
    // same table.
    WorkTable recipients_;
};

} // namespace

// The profile and the channel given here are all that sets the four forms apart, so another kind
// of partner needs a profile and two more lines.
void registerBatchMail(FormRegistry& forms) {
    forms.add<BatchSendingForm>("mailctm", &customers, Channel::mail);
    forms.add<BatchSendingForm>("mailsup", &suppliers, Channel::mail);
    forms.add<BatchSendingForm>("smsgctm", &customers, Channel::message);
    forms.add<BatchSendingForm>("smsgsup", &suppliers, Channel::message);
}

} // namespace qnvex::masterdata
