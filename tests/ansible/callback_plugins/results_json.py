# -*- coding: utf-8 -*-
# The tests' stdout callback: every task's result per host as one JSON
# document when the playbook ends, {"plays": [{"tasks": [{"task": name,
# "hosts": {host: result}}]}]}, so that the tests read results, not text.

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type

DOCUMENTATION = r'''
name: results_json
type: stdout
short_description: every task's result per host as one JSON document
description:
  - Prints the results of the whole run as one JSON document at its end.
'''

import json

from ansible.plugins.callback import CallbackBase


class CallbackModule(CallbackBase):
    CALLBACK_VERSION = 2.0
    CALLBACK_TYPE = 'stdout'
    CALLBACK_NAME = 'results_json'

    def __init__(self):
        super(CallbackModule, self).__init__()
        self.plays = []

    def v2_playbook_on_play_start(self, play):
        self.plays.append({'name': play.get_name(), 'tasks': []})

    def v2_playbook_on_task_start(self, task, is_conditional):
        self.plays[-1]['tasks'].append({'task': task.get_name(), 'hosts': {}})

    def _store(self, result, **extra):
        outcome = dict(result._result, **extra)
        self.plays[-1]['tasks'][-1]['hosts'][result._host.get_name()] = outcome

    def v2_runner_on_ok(self, result):
        self._store(result)

    def v2_runner_on_failed(self, result, ignore_errors=False):
        self._store(result, failed=True)

    def v2_runner_on_unreachable(self, result):
        self._store(result, unreachable=True)

    def v2_runner_on_skipped(self, result):
        self._store(result, skipped=True)

    def v2_playbook_on_stats(self, stats):
        self._display.display(json.dumps({'plays': self.plays}, default=str))
