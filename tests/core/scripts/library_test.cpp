#include "core/scripts/library.h"

#include "core/settings/variables.h"
#include "support/test_firm.h"

namespace qnvex {
namespace {

TEST(Library, ScriptsAskAndReadButStayInTheirFolder) {
    TestFirm firm;
    firm.settings.set(setting::companyTitle, "大同");
    firm.settings.setMark({'a', 3, 2}, "XY");
    Script script;
    bindLibrary(script, firm.session);

    firm.prompter.expect("大同?", Answer::no);
    const std::pair<const char*, Value> cases[] = {
        {"msgbox('y ' + _xtitle + '? ') + nchoice", 14},
        {"msgbox('no kind')", 0},
        {"tempfile('C') == _xalias && tempfile('F').endsWith('/tmp/' + _xalias)", true},
        {"chksysMark('INIT') + chksysMark('COMP') + isgetright(4, 1)", "INITfalse"},
        {"getNmark('A', 3, 2)", "XY"},
        {"dtoc(ctod('113.3.5'))", "113.03.05"},
        {"getcomma(98765.432, 10, 2)", "   98,765.43"},
        {"typeof _xnowpwd + typeof _xftppwd", "undefinedundefined"},
    };
    for (const auto& [source, result] : cases)
        EXPECT_EQ(script.run(source), result) << source;
    EXPECT_THROW(script.run("doprg('../prg/stdrptexport')"), ScriptError);
}

} // namespace
} // namespace qnvex
