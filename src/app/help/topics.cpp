/*
 * Maintains, finds and prints the help topics stored in the table `helpzr`. The record form
 * reaches its search and print windows by name, the search dialog runs `findTopics` and names the
 * list for its results, and the fields for a topic number open a picker the same way. These names
 * are plain strings, so each must match one registered at the end.
 */
#include "app/forms.h"
#include "app/refusals.h"
#include "framework/forms.h"
#include "schema/tables/helpzr.h"
#include "schema/views.h"

namespace qnvex::app {
namespace {

// Ties the topic number to the picker registered as "seekhelp"; the record form, the search and
// the print range all use it.
constexpr Reference topics{helpzr::helpno, "seekhelp"};

class TopicForm : public RecordForm {
public:
    explicit TopicForm(FormContext context)
        : RecordForm(std::move(context), {.caption = "操作說明建立管理系統",
                                          .source = helpzr::table,
                                          .key = helpzr::helpno,
                                          .searchForm = "helpsfmt",
                                          .printForm = "phelpzr"}) {
        arrange(rows({{mainKey(helpzr::helpno, "編號", topics.picker), field(helpzr::context, "索引序號")},
                      {field(helpzr::topic, "說明主題").width(40)},
                      {field(helpzr::details, "內容").lines(18)}}));
    }

private:
    /// A search that finds nothing shows the first topic.
    std::optional<QString> search() override {
        // The argument of `value_or` is worked out before the call, so the query for the lowest
        // number runs even when the search has found a topic.
        return RecordForm::search().value_or(
            store.value(helpzr::helpno, from(helpzr::table).orderBy({helpzr::helpno})));
    }
};

/// In a title, "%" stands for any text and "_" for any one character.
WorkTable findTopics(Session& session, const Criteria& criteria) {
    // A number decides alone; the title is looked at only without one.
    if (criteria.isFilled(helpzr::helpno))
        return session.store.fetch(from(helpzr::table).where(criteria.equals(helpzr::helpno)));
    // With neither filled, nothing is found, rather than every topic.
    if (!criteria.isFilled(helpzr::topic))
        return {};
    // `escape` turns "%" into "\%" but leaves "_" alone, which is why the two are replaced in
    // different forms. "a%b_c." becomes "a\%b_c\." and then "a.*b.c\.". The pattern is not
    // anchored, so it may match anywhere in the title.
    const QRegularExpression pattern(
        QRegularExpression::escape(criteria[helpzr::topic].trimmed()).replace("\\%", ".*").replace(u'_', u'.'));
    // The pattern is matched here and not in the query, so all topics are read first and then
    // sifted.
    return session.store.fetch(from(helpzr::table).orderBy({helpzr::topic})).filtered([&](const Row& topic) {
        return topic[helpzr::topic].contains(pattern);
    });
}

QueryDialog topicSearch() {
    const auto boxes = oneAtATime({key(helpzr::helpno, "編號", topics), field(helpzr::topic, "說明主題")});
    return {.caption = "qnvex操作說明查詢視窗",
            .criteria = flow(1, {boxes.begin(), boxes.end()}),
            .find = findTopics,
            .key = helpzr::helpno,
            .list = "lookhelp",
            .takesSingle = [](const Criteria& criteria) { return criteria.isFilled(helpzr::helpno); }};
}

Picker foundTopics() {
    return {"操作說明資料瀏覽視窗", {}, {field(helpzr::helpno, "編  號"), field(helpzr::topic, "說明主題")}};
}

Picker topicPicker() {
    return {"操作說明查詢視窗",
            views::helpzr_sv,
            {field(helpzr::helpno, "編  號"), field(helpzr::topic, "說  明  主  題")}};
}

Report topicsInRange(Session& session, const Criteria& criteria) {
    // Ordered by number, which is also the order in which `TopicPrint` puts them out.
    return {.rows = session.store.fetch(
                from(helpzr::table).where(criteria.range(helpzr::helpno)).orderBy({helpzr::helpno}))};
}

class TopicPrint : public ReportForm {
public:
    explicit TopicPrint(FormContext context)
        : ReportForm(std::move(context), {.caption = "qnvex系統操作說明列印",
                                          .criteria = range(helpzr::helpno, "文件編號 從", topics),
                                          .layout = "rphelpzr",
                                          .run = topicsInRange,
                                          .whenEmpty = {BoxKind::stop, refusals::noSuchData}}) {}

private:
    /// Each topic is a run of its own.
    void output(const Report& all, const OutputRequest& request) override {
        // Each run gets a table of the same shape with a single row. The call must name
        // `ReportForm`, as a plain `output` would come back to this override.
        for (const Row& topic : all.rows)
            ReportForm::output({.layout = all.layout, .rows = {all.rows.shape(), {topic}}}, request);
    }
};

} // namespace

void registerHelpTopics(FormRegistry& forms) {
    forms.add<TopicForm>("helpzr");
    forms.add("helpsfmt", topicSearch);
    forms.add("lookhelp", foundTopics);
    forms.add("seekhelp", topicPicker);
    forms.add<TopicPrint>("phelpzr");
}

} // namespace qnvex::app
