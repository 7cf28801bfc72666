// axe-core's accessibility rules run on the page as it is now, with axe's default options: every rule but
// the experimental ones.
import {readFileSync} from 'node:fs';
import {createRequire} from 'node:module';

let source = null;

// { violations: [{ id, impact, help, nodes: [{ target, summary }] }], passes, incomplete: [rule ids] }.
export async function checkAccessibility(page) {
  source ??= readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
  // Run in the page's global scope as a script of its own would be, through the driver's evaluate, which
  // takes functions (over WebDriver, only functions).
  return page.evaluate(async (source) => {
    if (window.axe === undefined) (0, eval)(source);
    const results = await window.axe.run(document);
    return {
      violations: results.violations.map(
          (rule) => ({
            id: rule.id,
            impact: rule.impact,
            help: rule.help,
            nodes: rule.nodes.map((node) => ({target: node.target, summary: node.failureSummary})),
          })),
      passes: results.passes.length,
      incomplete: results.incomplete.map((rule) => rule.id),
    };
  }, source);
}
