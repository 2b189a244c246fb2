# -*- coding: utf-8 -*-
# Runs velmora-cli with --json for the modules of this collection and turns
# its report into task results. The modules never read the lines the tool
# prints for people: what they return comes from the report's fixed keys,
# and a failure's message is the report's error words.

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type

import json

# The options every module that talks to a gateway takes besides its own.
GATEWAY_ARGUMENTS = dict(
    port=dict(type='str', required=True),
    cli_path=dict(type='path'),
    timeout=dict(type='float', default=10),
    connect_timeout=dict(type='float', default=5),
    reply_timeout=dict(type='float', default=3),
)

# Entries of a comparison that change nothing on the gateway: keys the file
# lacks (the gateway keeps its value) and records its firmware does not hold.
UNCHANGING_NOTES = ('missing', 'not-held')


class VelmoraCli(object):
    """velmora-cli on the machine the module runs on."""

    def __init__(self, module):
        self.module = module
        params = module.params
        self.path = params.get('cli_path') or module.get_bin_path('velmora-cli', required=True)
        self.timing = [
            '--timeout', '%g' % params['timeout'],
            '--connect-timeout', '%g' % params['connect_timeout'],
            '--reply-timeout', '%g' % params['reply_timeout'],
        ]

    def run(self, arguments):
        """The tool's status and its report for one command."""
        command = [self.path] + list(arguments) + ['--json']
        rc, out, err = self.module.run_command(command, check_rc=False)
        try:
            report = json.loads(out)
        except ValueError:
            report = None
        if not isinstance(report, dict):
            words = (err or out or '').strip() or 'velmora-cli ended with status %d and no report' % rc
            self.module.fail_json(msg=words, rc=rc, cmd=command)
        return rc, report

    def fail(self, report, rc, words=None, **result):
        """Fails the task with the tool's words for what went wrong."""
        error = report.get('error') or {}
        self.module.fail_json(msg=words or error.get('words') or 'velmora-cli ended with status %d' % rc,
                              rc=rc, error_kind=error.get('kind'), outcome=report.get('outcome'),
                              port=report.get('port'), firmware=report.get('firmware'), **result)


def value_changes(report):
    """The entries of a report's comparison that change a value."""
    return [c for c in report.get('changes') or [] if c.get('note') not in UNCHANGING_NOTES]


def value_name(change):
    return '[%s] %s' % (change.get('section'), change.get('key'))


def value_text(value):
    return '' if value is None else value + '\n'


def value_diffs(changes, before, after):
    """Ansible's diff, one before/after pair per value; `before` and `after`
    name the keys of a change that hold the old and the new value."""
    return [dict(before_header=value_name(c), after_header=value_name(c),
                 before=value_text(c.get(before)), after=value_text(c.get(after)))
            for c in changes]
